/*
 * Picks the store by the target's form; whatever is no PostgreSQL connection string becomes a file
 * name.
 */
#include "server/Store.h"

#include "server/PgStore.h"
#include "server/SqliteStore.h"

namespace velmora {

std::unique_ptr<Store> OpenStore(const std::string& target) {
    if (IsPgConnectionString(target))
        return std::make_unique<PgStore>(target);
    return std::make_unique<SqliteStore>(target);
}

} // namespace velmora
