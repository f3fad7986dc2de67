#pragma once
// What the first large goods grid of a run would otherwise pay while the user waits for it: the
// heap growing by the tens of MB that a bill of some thousand colour/size rows takes (every fresh
// page faulted in), the font faces of the grid's text sizes (the CJK fallback among them) and the
// default goods picture with the image readers behind it. Paid once per process, shortly after the
// first goods grid is made, while the user still looks at the editor before filling it.
namespace GoodsGridWarmUp {

// Runs the warm-up once, a moment after the call (later calls do nothing).
void schedule();
// Runs it now unless it has run.
void run();
bool done();

} // namespace GoodsGridWarmUp
