#pragma once
#include <memory>

#include "platform/platform.h"

namespace zephyx {

// The real devices of a Linux host, built once in main.
class LinuxPlatform {
  public:
    LinuxPlatform();
    ~LinuxPlatform();
    Platform& platform();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace zephyx
