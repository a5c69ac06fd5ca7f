// The host's button (kind 0) and list-box (kind 10) wrappers. A wrapped list box is the host's own list:
// it draws each item with an image and the lines of its text, keeps a pin per item, and calls its owner's
// handlers when the user activates or pins an item. What it keeps of an item rides on the list-box item
// (its item data), so a reset or deletion sent straight to the window drops it with the item.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/control_wrappers.h"
#include "sdk/services/list_boxes.h"

namespace nf::host {

class ButtonWrapper : public ControlWrapper {
 public:
  std::string DescribeState() const override;

  std::string image;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  std::optional<int32_t> attr1, attr2, attr4;
};

class ListBoxWrapper : public ControlWrapper {
 public:
  // Height of an item as the host draws it (a 32-pixel image beside two lines).
  static constexpr int kItemHeight = 40;

  struct ItemRecord {
    void* data = nullptr;
    int32_t image = -1;
    bool pinned = false;
  };

  std::string DescribeState() const override;

  int32_t AddImage(const std::u16string& name, int32_t width, int32_t height);
  // Appends to the list window; the index, or -1.
  int32_t AddItem(const std::u16string& text, int32_t image);
  // The host's record of the item at an index, or null.
  ItemRecord* Item(int32_t index) const;
  int32_t Count() const;
  std::u16string Text(int32_t index) const;
  void DeleteItem(int32_t index);
  // Records no item refers to any more are dropped.
  void EndUpdate();

  std::optional<int32_t> attr10;
  void* owner = nullptr;
  HostListItemHandler pinHandler = nullptr;
  HostListItemHandler activateHandler = nullptr;
  int updateDepth = 0;
  int updates = 0;
  std::vector<std::string> images;

 private:
  std::deque<ItemRecord> records_;
};

// Registers the wrapper types of kinds 0 and 10.
void InstallButtonAndListBoxWrappers(ControlWrappers& wrappers);

}  // namespace nf::host
