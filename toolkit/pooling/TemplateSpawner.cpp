/*
 * Registers TemplateSpawner as an engine component; its behaviour comes from
 * GenericTemplateSpawner.
 */
#include "toolkit/pooling/TemplateSpawner.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::TemplateSpawner)
