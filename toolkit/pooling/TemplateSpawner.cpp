#include "toolkit/pooling/TemplateSpawner.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::TemplateSpawner)
