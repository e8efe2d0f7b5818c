#pragma once
// The process's table of windows, shared by the handle and message parts of
// this layer (not for use outside it).
#include <mutex>
#include <unordered_map>

#include "platform/win/WindowMessages.h"

namespace pelmora::win::detail {

struct WindowEntry {
  TMessageLoop* loop = nullptr;
  WindowProc proc;
  HWND parent = 0;
};

struct WindowTable {
  std::mutex mutex;
  std::unordered_map<HWND, WindowEntry> windows;
  HWND next = 0x10000;
};

WindowTable& Windows();

}  // namespace pelmora::win::detail
