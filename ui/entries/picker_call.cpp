/*
 * Guards against nested picker calls with one flag, which only the owning object clears.
 */
#include "ui/entries/picker_call.h"

namespace {
bool g_pickerRunning = false;
}

PickerCall::PickerCall() : m_owns(!g_pickerRunning) {
  if (m_owns) g_pickerRunning = true;
}

PickerCall::~PickerCall() {
  if (m_owns) g_pickerRunning = false;
}
