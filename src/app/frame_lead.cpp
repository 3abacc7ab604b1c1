/*
 * Times each live frame: startTimedFrame stamps the clock read and returns the lead, and
 * endTimedFrame folds that frame's duration and the time since the last present into the averages.
 */
#include "app/frame_lead.h"

#include <algorithm>

namespace {

std::int64_t cappedMicrosBetween(std::uint64_t from, std::uint64_t to) {
    const auto took = to > from ? static_cast<std::int64_t>(to - from) : 0;
    return std::min(took, kMostFrameLeadMicros);
}

// Truncating division: from 0, a 100000 sample moves the average to 12500, and differences under 8
// move nothing.
void smoothInto(std::int64_t& average, std::int64_t sample) { average += (sample - average) / kFrameLeadSmoothing; }

}  // namespace

std::int64_t startTimedFrame(FrameLead& lead, std::uint64_t nowMicros) {
    lead.readAtMicros = nowMicros;
    return std::min(lead.averageMicros + lead.averagePeriodMicros / 2, kMostFrameLeadMicros);
}

void endTimedFrame(FrameLead& lead, std::uint64_t nowMicros) {
    smoothInto(lead.averageMicros, cappedMicrosBetween(lead.readAtMicros, nowMicros));
    if (lead.presentedBefore) {
        smoothInto(lead.averagePeriodMicros, cappedMicrosBetween(lead.presentedAtMicros, nowMicros));
    }
    lead.presentedAtMicros = nowMicros;
    lead.presentedBefore = true;
}
