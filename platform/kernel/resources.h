// Resources of loaded modules. A module registers its compiled-in table when it is loaded, keyed by its
// instance handle (its load address), and the platform finds resources through that handle, as the
// loader finds a module's resource section.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// Resource types, numbered as the platform numbers them; PNG and GIF are the module's own named types.
constexpr WORD RT_ICON = 3;
constexpr WORD RT_MENU = 4;
constexpr WORD RT_DIALOG = 5;
constexpr WORD RT_STRING = 6;
constexpr WORD RT_GROUP_ICON = 14;
constexpr WORD NF_RT_PNG = 0x7F01;
constexpr WORD NF_RT_GIF = 0x7F02;

namespace nf {

struct StringResource {
  WORD id;
  const char16_t* text;
};

struct BinaryResource {
  WORD type;
  WORD id;
  const void* data;  // bytes, or a structured template for dialogs and menus
  size_t size;
};

struct ModuleResources {
  const StringResource* strings;
  size_t stringCount;
  const BinaryResource* items;
  size_t itemCount;
};

void RegisterModuleResources(HINSTANCE module, const ModuleResources* table);
void UnregisterModuleResources(HINSTANCE module);

// The instance handle of the module that holds this address (its load address).
HINSTANCE ModuleFromAddress(const void* address);

// The text of string id in the module, or null when it has none.
const char16_t* FindModuleString(HINSTANCE module, UINT id);
// A resource of the module, or null; size receives its length when given.
const void* FindModuleResource(HINSTANCE module, WORD type, WORD id, size_t* size = nullptr);

}  // namespace nf

// As the platform's: copies up to bufferMax - 1 characters and a terminator; returns the length copied.
// With bufferMax 0, buffer receives a read-only pointer to the text and the full length is returned.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);

// The file the module was loaded from; as the platform's: the length copied, 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
