/*
 * Each accessor builds its one shared instance on the first call and returns a reference to it.
 */
#include "registration/settings/RegistrationSettings.h"

namespace registration {

DatabaseSettings& RegDatabaseSettings() {
    static DatabaseSettings settings;
    return settings;
}

RegistrationSettings& RegSettings() {
    static RegistrationSettings settings;
    return settings;
}

}  // namespace registration
