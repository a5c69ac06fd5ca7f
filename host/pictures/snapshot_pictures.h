// nfhost --snapshots DIR: each snapshot of a run is drawn as the next picture of the folder, numbered in
// the order they were taken (001-dialog-107.png, 002-file-page-1.png...).
#pragma once

#include <optional>
#include <string>

#include "host/pictures/window_picture.h"

namespace nf::host {

class SnapshotPictures {
 public:
  explicit SnapshotPictures(std::optional<std::string> folder) : folder_(std::move(folder)) {}

  bool enabled() const { return folder_.has_value(); }
  // The picture's path, or a sentence saying why there is none.
  [[nodiscard]] std::string Draw(HWND window, const std::string& name, const ListRowsSource& listRows = {},
                                 const PictureSide& side = {});

 private:
  std::optional<std::string> folder_;
  int taken_ = 0;
};

}  // namespace nf::host
