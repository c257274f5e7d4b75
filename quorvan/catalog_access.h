// What the cataloging server's own database connection may do: exactly what
// its transactions need, and nothing else.
#pragma once

#include <sqlite3.h>

namespace quorvan {

// Sets an authorizer on the connection that allows reading, adding, changing
// and deleting rows of the tables the transactions use, each only in the ways
// they use it, the functions COUNT, MAX and COALESCE, and transaction control.
// Everything else is refused when a statement is prepared: other tables (the
// database logins among them), schema changes, pragmas, attached files, other
// functions, and any access made by a trigger or a view.
void AllowCatalogTransactionsOnly(sqlite3* db);

}  // namespace quorvan
