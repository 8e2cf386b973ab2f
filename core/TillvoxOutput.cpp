// Open and Close of the base driver: where the bytes of a job go.
#include "core/Tillvox.h"

namespace tillvox {

void TTillvoxGeneric::Open() {
  if (Stream) Close();
  Stream = std::make_unique<TVkSerialCommStream>(Owner.DeviceName, Owner.SerialParams);
  opened_on_device_ = true;
}

void TTillvoxGeneric::Close() {
  Stream.reset();
  opened_on_device_ = false;
}

}  // namespace tillvox
