// --op-costs: where each real frame's time goes, by our renderer's path (clear, 1:1 blit,
// one texel, transformed) and op by op, ours beside the fair pixman caller's (a waiting
// clear is paid by the op that first touches the target).
#pragma once

void printOpCosts();
