#include "server/store/Store.h"

namespace Server {

std::string_view SubmissionStateName(SubmissionState state) {
    switch (state) {
    case SubmissionState::Pending: return "pending";
    case SubmissionState::Verifying: return "pending";  // a client sees no difference until the verdict
    case SubmissionState::Accepted: return "accepted";
    case SubmissionState::Rejected: return "rejected";
    }
    return "pending";
}

} // namespace Server
