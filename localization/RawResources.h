// Named raw-data resources carried inside the executable. On Linux the build
// compiles them into a table (see cmake/EmbedResources.cmake); a Windows
// backend would enumerate the executable's RCDATA resources instead. Either
// way the names come out in ascending order, as a resource directory keeps
// them.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace tillvox {

// A resource name that the executable does not carry.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

struct TRawResource {
  std::string_view Name;
  std::string_view Data;
};

class TRawResourceTable {
 public:
  // Keeps the resources sorted by name: letter case aside (resource names
  // are case-insensitive), then byte by byte.
  explicit TRawResourceTable(std::vector<TRawResource> resources);

  // Hands every resource name to the callback, in ascending order.
  void EnumNames(const std::function<void(std::string_view name)>& callback) const;
  // The content of the named resource (name compared regardless of case);
  // raises EResNotFound when there is none.
  std::string_view Read(std::string_view name) const;

 private:
  std::vector<TRawResource> resources_;
};

// The resources compiled into this executable.
const TRawResourceTable& EmbeddedResources();

}  // namespace tillvox
