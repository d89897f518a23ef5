#pragma once

#include <functional>
#include <unordered_map>

#include "uaclient.h"

namespace uaprobe {

// What both the scan and the verification ask of a server over an active session.

// The nodes per Browse and per Read the server announces (MaxNodesPerBrowse, MaxNodesPerRead,
// MaxBrowseContinuationPoints), each lowering the caps passed in; a server without these nodes keeps
// the caps. Bad only when the request itself fails.
StatusCode readOperationLimits(UaClient &client, uint32_t &browseBatch, uint32_t &readBatch);

// Called before every request with 0 and after it with the number of nodes it answered for; a bad
// status ends the work with that status.
using StepCheck = std::function<StatusCode(size_t answered)>;

// Gives every data type in codes (the keys; their values are overwritten) the code of the configuration's
// data type it is encoded as: a standard type's own code, else the code of the first standard type up
// its HasSubtype chain (followed at most 16 levels), else DataTypeCode::Unknown.
StatusCode resolveDataTypeCodes(UaClient &client, uint32_t browseBatch, const StepCheck &step,
                                std::unordered_map<NodeId, int32_t, NodeIdHash> &codes);

} // namespace uaprobe
