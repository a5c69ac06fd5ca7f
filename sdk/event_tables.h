// Host event tables: zero-filled blocks of 8-byte callback slots whose first 32-bit word is the block's
// size in bytes; slot k lies at byte offset 8k and unused slots stay null. Handlers of tables registered
// through the application services or the place-event registration take a leading host argument that
// they ignore; handlers of the handshake table take none.
#pragma once

#include <cstdint>
#include <cstring>

#include "sdk/host_types.h"

namespace HostHandshakeEventTable {
constexpr uint32_t kSize = 80;
constexpr uint32_t kNoOpSlots[] = {8, 16, 24, 32, 48};
constexpr uint32_t RecreatePainter = 40;
constexpr uint32_t ForgetClosedFrame = 64;
using NoOpHandler = void (*)();
using RecreatePainterHandler = bool (*)();
using ForgetClosedFrameHandler = void (*)(HostFrame frame);
}  // namespace HostHandshakeEventTable

namespace HostPlaceEventTable {
constexpr uint32_t kSize = 40;
constexpr uint32_t RemovePlace = 16;
using RemovePlaceHandler = int32_t (*)(void* host, const char* placeKey);
}  // namespace HostPlaceEventTable

namespace HostAppEventTable {
constexpr uint32_t kSize = 456;
constexpr uint32_t CommandLineReceived = 88;
constexpr uint32_t FrameActivated = 120;
constexpr uint32_t DocumentWillSave = 264;
constexpr uint32_t NoOp272 = 272;
using CommandLineHandler = void (*)(void* host);
using FrameActivatedHandler = void (*)(void* host);
using DocumentWillSaveHandler = void (*)(void* host, HostDocument document, const char16_t* targetPath);
using NoOpHandler = void (*)(void* host);
}  // namespace HostAppEventTable

namespace HostMessageFilterTable {
constexpr uint32_t kSize = 32;
constexpr uint32_t PreTranslate = 16;
using PreTranslateHandler = bool (*)(void* host, MSG* message);
}  // namespace HostMessageFilterTable

namespace HostDocEventTable {
constexpr uint32_t kSize = 784;
constexpr uint32_t DocumentOpened = 24;
constexpr uint32_t DocumentEvent48 = 48;
constexpr uint32_t DocumentSaved = 56;
constexpr uint32_t DocumentClosed = 272;
constexpr uint32_t DocumentCanSave = 280;
constexpr uint32_t LocalCopyKept = 296;
constexpr uint32_t IsPluginDocument = 608;
constexpr uint32_t SavedAsDropped = 616;
using DocumentHandler = void (*)(void* host, HostDocument document);
using DocumentIntHandler = void (*)(void* host, HostDocument document, int32_t value);
using DocumentClosedHandler = void (*)(void* host, const char16_t* closedPath);
using DocumentTestHandler = bool (*)(void* host, HostDocument document);
using VoidHandler = void (*)(void* host);
}  // namespace HostDocEventTable

namespace HostRecentFileProviderTable {
constexpr uint32_t kSize = 32;
constexpr uint32_t SetItemPinned = 16;
constexpr uint32_t RemoveItem = 24;
using SetItemPinnedHandler = int32_t (*)(void* host, const char* category, void* unused, const char16_t* itemData,
                                         int32_t pinned);
using RemoveItemHandler = int32_t (*)(void* host, const char* category, void* unused, const char16_t* itemData);
}  // namespace HostRecentFileProviderTable

// Reading a table as the host does.
inline uint32_t HostEventTableSize(const void* table) {
  uint32_t size = 0;
  std::memcpy(&size, table, sizeof size);
  return size;
}

template <class Handler>
Handler HostEventTableSlot(const void* table, uint32_t offset) {
  Handler handler = nullptr;
  static_assert(sizeof(Handler) == 8);
  std::memcpy(&handler, static_cast<const char*>(table) + offset, sizeof handler);
  return handler;
}
