#pragma once

#include <nlohmann/json.hpp>

#include "permission_table.hpp"

namespace quorvel {

// What the page may rely on at the bridge, as JSON: every command with the
// window labels it is granted to (sorted), and the error codes in their
// order. bridge_contract.json beside this file holds the desktop table's
// contract; a host test keeps it equal to this, and the interface's tests
// hold its command table, its error codes and both fake hosts to the file.
nlohmann::json bridge_contract(const PermissionTable& permissions);

}  // namespace quorvel
