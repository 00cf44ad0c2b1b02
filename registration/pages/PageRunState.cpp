/*
 * Keeps one shared PageRunState, built on first use, for its callers.
 */
#include "registration/pages/PageRunState.h"

namespace registration {

PageRunState& RunState() {
    static PageRunState state;
    return state;
}

}  // namespace registration
