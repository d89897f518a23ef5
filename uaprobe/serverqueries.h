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

// A server that refuses a request as too large, without announcing a limit, is asked again with
// half as many nodes, as long as the session is still there.
bool shouldSplit(StatusCode s, size_t batch, const UaClient &client);

// Called before every request with 0 and after it with the number of nodes it answered for; a bad
// status ends the work with that status.
using StepCheck = std::function<StatusCode(size_t answered)>;

// Gives every data type in codes (the keys; their values are overwritten) the code of the configuration's
// data type it is encoded as: a standard type's own code, else the code of the first standard type up
// its HasSubtype chain (followed at most 16 levels), else DataTypeCode::Unknown.
StatusCode resolveDataTypeCodes(UaClient &client, uint32_t browseBatch, const StepCheck &step,
                                std::unordered_map<NodeId, int32_t, NodeIdHash> &codes);

} // namespace uaprobe
