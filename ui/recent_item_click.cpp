/*
 * Answers 1 to a click and ignores the item's data.
 */
#include "ui/recent_item_click.h"

int32_t OnRecentItemClicked(const char16_t*) { return 1; }
