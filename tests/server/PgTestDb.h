#pragma once
// The PostgreSQL cluster of the test run (started by ctest around the "pg:" tests, whose
// environment names its socket folder in SUISEN_TEST_PG) and fresh databases in it.
#include <optional>
#include <string>

namespace servertest {

// The cluster's socket folder, when this run has one.
std::optional<std::string> pgCluster();
// A new empty database in the cluster, as a postgresql:// URL for the server.
std::string freshPgDatabase();
// The database's name in such a URL, and a URL of the cluster's maintenance database.
std::string pgDatabaseName(const std::string& url);
std::string pgAdminUrl();
// Removes a database made by freshPgDatabase (best effort: the cluster goes at the end anyway).
void dropPgDatabase(const std::string& url);
// An SQL statement on the database of that URL (for a test's own checks and changes).
void pgExec(const std::string& url, const std::string& sql);
std::string pgScalar(const std::string& url, const std::string& sql);

}  // namespace servertest
