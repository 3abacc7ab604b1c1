#include "app/frame_lead.h"

#include <algorithm>

std::int64_t startTimedFrame(FrameLead& lead, std::uint64_t nowMicros) {
    lead.readAtMicros = nowMicros;
    return std::min(lead.averageMicros, kMostFrameLeadMicros);
}

void endTimedFrame(FrameLead& lead, std::uint64_t nowMicros) {
    const auto took = nowMicros > lead.readAtMicros ? static_cast<std::int64_t>(nowMicros - lead.readAtMicros) : 0;
    const std::int64_t counted = std::min(took, kMostFrameLeadMicros);
    lead.averageMicros += (counted - lead.averageMicros) / kFrameLeadSmoothing;
}
