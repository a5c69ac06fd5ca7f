/*
 * Gives each snapshot a numbered path and has the window drawn there. The number is used up even
 * when drawing fails, so after a failed 002- the next picture is 003-.
 */
#include "host/pictures/snapshot_pictures.h"

#include <cstdio>
#include <filesystem>

namespace nf::host {

std::string SnapshotPictures::Draw(HWND window, const std::string& name, const ListRowsSource& listRows,
                                   const PictureSide& side) {
  if (!folder_) return "no picture folder";
  std::error_code error;
  std::filesystem::create_directories(*folder_, error);
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", ++taken_);
  const std::string path = *folder_ + "/" + number + name + ".png";
  return DrawWindowPicture(window, path, listRows, side) ? path : "cannot write the picture " + path;
}

}  // namespace nf::host
