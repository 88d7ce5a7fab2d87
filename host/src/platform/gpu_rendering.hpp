#pragma once

namespace quorvel {

// Whether this machine renders with a GPU: a DRM render node exists and GL
// is not forced into software. Without one, WebKit's compositing runs on
// software GL and costs CPU even while the page rests. Read once.
bool gpu_rendering_available();

}  // namespace quorvel
