#pragma once
// The two privacy permissions an insert can need; each has its own guide.

namespace qel {

enum class DAWPermissionGuide { accessibility, screenRecording };

} // namespace qel
