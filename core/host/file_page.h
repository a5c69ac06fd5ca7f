// The host's File page of the active frame, which a module window leaves before it shows.
#pragma once

// Closes the active frame's File page when the host has one.
void LeaveActiveFilePage();
