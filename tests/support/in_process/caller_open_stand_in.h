// The browse dialog's open road for a caller of the pickers, standing in for the Open strategy in the
// tests of the published entries: a chosen file is handed out through the open-document command in
// the dialog's hand-out mode, and the dialog ends. The test's user installs it on the dialog as the
// dialog's first action.
#pragma once

#include "host/ui_driver.h"

namespace nf::test {

void UseCallerOpenStandIn(nf::host::UiDriver& user);

}  // namespace nf::test
