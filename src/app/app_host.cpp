/*
 * Gives every caller the same AppHost, built on first use.
 */
#include "app/app_host.h"

namespace app {

AppHost& Host() {
    static AppHost host;
    return host;
}

}  // namespace app
