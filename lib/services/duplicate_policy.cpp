// The run's duplicate-header policy and the record of duplicates found.
#include "services/duplicate_policy.h"

#include <string>

#include "platform/files.h"
#include "services/error_return.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace services {

namespace {

// Both letters live in the run's control text, not in this file, so '?' checks them again before
// handing them out. Its two messages spell out the positions, so a changed constant needs its
// message changed too.
constexpr int kPolicyPosition = 16;
constexpr int kFoundPosition = 18;

// Lower case only: 'D' or a blank is refused, and the callers below then fall back to 'd'.
bool isPolicy(char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; }
bool stopsRun(char policy) { return policy == 'd' || policy == 'k'; }

// The name of the first new file found with duplicate headers.
FixedString& firstFile() {
    // Built at the first call and kept to the end of the run, so a name recorded under 'o' is
    // still there for 'm'.
    static FixedString name(kMaxFileNameLength);
    return name;
}

}  // namespace

// The duplicate-header policy and record.
void qvdphs(char action, char& policy, char& found, int unit, CharField errtxt) {
    // References, not copies: the assignments below change the run's own letters.
    char& policyLetter = runLetter(kPolicyPosition);
    char& foundLetter = runLetter(kFoundPosition);
    switch (action) {
        case 's':
            if (isPolicy(policy)) {
                policyLetter = policy;
            } else {
                policyLetter = 'd';
                // An error already in the field is kept, but the fallback letter is stored either
                // way. After a bad policy, a bad FOUND is therefore replaced by 'n' without a
                // message of its own.
                if (!isError(errtxt)) {
                    failHere(errtxt, "E-Unexpected DUPOCC value to set", "QVDPHS", true);
                }
            }
            if (found == 'y' || found == 'n') {
                foundLetter = found;
            } else if (found != ' ') {
                foundLetter = 'n';
                if (!isError(errtxt)) {
                    failHere(errtxt, "E-Unexpected DUPFAT value to set", "QVDPHS", true);
                }
            }
            firstFile().clear();
            return;
        case 'o': {
            foundLetter = found;
            // A recorded name stays until 's' clears it, so later duplicates do not replace it.
            // With no file connected the name remains blank, and a later 'o' may still fill it.
            if (trimmedLength(firstFile().view()) == 0 && platform::unitConnected(unit)) {
                firstFile().assign(platform::unitFileName(unit));
            }
            policy = policyLetter;
            // POLICY is set before this failure, so the caller can tell 'd' from 'k' even when the
            // error is returned. Under 'w' and 'i' the error text is untouched.
            if (stopsRun(policy) && !isError(errtxt)) {
                failHere(errtxt, "E-Duplicate headers", "QVDPHS", false);
            }
            return;
        }
        case '?':
            if (!isPolicy(policyLetter)) {
                // The stored letter is repaired as well, so the next '?' finds a valid one.
                policyLetter = 'd';
                if (!isError(errtxt)) {
                    failHere(errtxt, "E-Unexpected value in QVRCON(16:16)", "QVDPHS",
                                       true);
                }
            }
            if (foundLetter != 'y' && foundLetter != 'n') {
                foundLetter = 'n';
                if (!isError(errtxt)) {
                    failHere(errtxt, "E-Unexpected value in QVRCON(18:18)", "QVDPHS",
                                       true);
                }
            }
            policy = policyLetter;
            found = foundLetter;
            return;
        case 'm': {
            if (foundLetter != 'y' || stopsRun(policyLetter)) return;
            toTerminal("");
            toTerminal("%%WARNING. There have been duplicate headers on at least one file.");
            if (trimmedLength(firstFile().view()) != 0) {
                toTerminal("First such file is");
                toTerminal(firstFile().view());
            }
            toTerminal("See the LOG file (if is one) for details.");
            toTerminal("");
            int one = 1;
            qvwrn("in", one);
            // Only a blank field takes this text; an earlier warning or error is kept.
            if (trimmedLength(errtxt.view()) == 0) errtxt.assign("W-Have been duplicate headers");
            return;
        }
        default:
            if (!isError(errtxt)) {
                failHere(errtxt, std::string("E-Unexpected ACTION=") + action, "QVDPHS",
                                   true);
            }
            return;
    }
}

}  // namespace services
