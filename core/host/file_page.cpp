/*
 * Closes the page the host reports; without one, nothing happens.
 */
#include "core/host/file_page.h"

#include "core/host/host_call.h"

void LeaveActiveFilePage() {
  if (HostFilePage page = CallHost<HostAppGetFilePage>(nullptr)) CallHost<HostFilePageClose>(page);
}
