#pragma once
// One import operation by its name (WorkerProtocol.h lists them), run in this process: what the
// worker does with its arguments, and what the exports do for a caller that asked for the
// readers in process.

#include "tabulon/worker/WorkerClient.h"

namespace kelvra {

// Runs the call; `answer.error` is the importer's own text on why it failed (empty when it had
// nothing to say), `answer.notes` what the importer remarked.
WorkerAnswer runImportCall(const WorkerCall& call);

// False for an operation name the worker does not know or the wrong number of operands.
bool isImportCall(const WorkerCall& call);

} // namespace kelvra
