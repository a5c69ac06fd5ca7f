// Stored accounts whose refresh token cannot be read (the data-protection key is missing, changed or
// refused). They stay stored as they are; the user is told which of them must sign in again.
#pragma once

#include "core/stores/site_registry.h"

// One warning naming every such account of the registry's current service; nothing when there is none.
// Called once per session, at start-up.
void TellAboutUnreadableTokens(const CDocStoreSiteInfoRegistry& registry);
