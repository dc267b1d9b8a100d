/*
 * Registers the provider base type with the engine's components.
 */
#include "publishing/ads/VarnIAdsProvider.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(VARN::VarnSauce::Ads::VarnIAdsProvider)
