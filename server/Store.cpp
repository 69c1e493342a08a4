#include "server/Store.h"

#include "server/SqliteStore.h"

namespace velmora {

std::unique_ptr<Store> OpenStore(const std::string& target) {
    return std::make_unique<SqliteStore>(target);
}

} // namespace velmora
