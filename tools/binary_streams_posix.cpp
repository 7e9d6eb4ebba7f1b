// The standard streams carry bytes unchanged here already.

#include "tools/binary_streams.h"

namespace tools {

void use_binary_standard_streams() {}

}  // namespace tools
