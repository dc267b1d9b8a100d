/*
 * Registers the component type with the engine and defines nothing else.
 */
#include "toolkit/ui/SortingLayer.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::SortingLayer)
