/*
 * Grants the export unconditionally; no document or setting is consulted.
 */
#include "ui/browse/strategies/export_policy.h"

bool IsExportAllowed() { return true; }
