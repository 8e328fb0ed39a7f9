#pragma once
// The insert controller's outcomes and toast kinds as the insert log and the insert toast name them.

#include "Orrelin/Insert/ApplicationInsertController.h"
#include "Orrelin/InsertFeedback/InsertToast.h"
#include "PluginCore/Insert/InsertLog.h"

namespace qel {

inline InsertOutcome logOutcome(DAWInsertFeedback::Outcome outcome) {
    using Outcome = DAWInsertFeedback::Outcome;
    switch (outcome) {
    case Outcome::started:
        return InsertOutcome::started;
    case Outcome::inserted:
        return InsertOutcome::inserted;
    case Outcome::failed:
        return InsertOutcome::failed;
    case Outcome::ignored:
        return InsertOutcome::ignored;
    case Outcome::cancelled:
        return InsertOutcome::cancelled;
    case Outcome::choice:
        return InsertOutcome::choice;
    }
    return InsertOutcome::failed;
}

inline InsertToast::Kind toastKind(DAWInsertFeedback::ToastKind kind) {
    switch (kind) {
    case DAWInsertFeedback::ToastKind::success:
        return InsertToast::Kind::success;
    case DAWInsertFeedback::ToastKind::failure:
        return InsertToast::Kind::failure;
    case DAWInsertFeedback::ToastKind::info:
        return InsertToast::Kind::info;
    case DAWInsertFeedback::ToastKind::progress:
        return InsertToast::Kind::progress;
    }
    return InsertToast::Kind::info;
}

} // namespace qel
