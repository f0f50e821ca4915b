// The extra-action loop of every pass: the actions of the Command file's
// extra statements, read back from the EXS scratch file and handed to
// their executors, between the model's second and third statement groups.
#pragma once

namespace program {

// Reads the EXS file from where it stands, one code record at a time, up
// to its "dn" record, and carries each action out: sets ("st"), subsets
// ("ss", their place in the subset-mapping store reserved on the pass
// that forms them), reads, writes and displays ("3t") and transfers
// ("tr"). Nothing is read when the file holds no extra actions. Then the
// checks of a run with a simulation. A block of the main program: a
// failure leaves it for the error end.
void extraActionLoop();

}  // namespace program
