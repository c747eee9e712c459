#pragma once
// What the analytics dependency check reports. Available is the one success; every other value is
// a reason the SDK cannot record events.

#include <string_view>

namespace cb {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,  // no data directory was given: analytics is off
  UnavailableInvalid,   // the event directory's path is taken by something that is not a directory
  UnavailableMissing,   // the event directory does not exist and cannot be made
  UnavailablePermission,  // the event directory refuses new files
  UnavailableOther,
};

std::string_view dependencyStatusName(DependencyStatus status);

}  // namespace cb
