#pragma once

#include "messagetext.h"
#include "topc_ua_server.h"

// The checks that guard saving the client access list: servers in order, within each its read list
// then its write list, disabled variables skipped. Returns the first failing rule's message with the
// server and variable numbers (from 1) filled in, or a null message when everything passes.
MessageText Controllo_Dati(const OpcUaServerList &servers);

// The highest byte position a variable may take in the device's data areas.
constexpr int kMaxVariablePosition = 1499;
