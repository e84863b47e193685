/*
 * Makes, queries and drops PostgreSQL databases through libpqxx. The socket folder read from the
 * environment becomes the host parameter of the URLs built here, so the URL from freshPgDatabase
 * is enough for the other functions to reach, name or drop that database. No connection outlives
 * the call that opened it.
 */
#include "PgTestDb.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <pqxx/pqxx>

namespace servertest {

std::optional<std::string> pgCluster() {
    const char* dir = std::getenv("SUISEN_TEST_PG");
    if (!dir || !*dir) return std::nullopt;
    return std::string(dir);
}

namespace {
std::string urlOf(const std::string& dir, const std::string& db) {
    return "postgresql:///" + db + "?host=" + dir + "&user=suisen";
}
}  // namespace

std::string freshPgDatabase() {
    static std::atomic<int> counter{0};
    std::string dir = pgCluster().value_or("");
    // The process ID keeps parallel test processes apart and the counter keeps databases of one
    // process apart: process 1234 makes t1234_0, then t1234_1.
    std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    pqxx::connection c(urlOf(dir, "postgres"));
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so the statement runs without
    // one.
    pqxx::nontransaction w(c);
    w.exec("CREATE DATABASE " + w.quote_name(name));
    return urlOf(dir, name);
}

std::string pgDatabaseName(const std::string& url) {
    size_t start = url.find(":///") + 4;
    return url.substr(start, url.find('?') - start);
}

std::string pgAdminUrl() { return urlOf(pgCluster().value_or(""), "postgres"); }

void dropPgDatabase(const std::string& url) {
    try {
        pgExec(pgAdminUrl(), "DROP DATABASE IF EXISTS \"" + pgDatabaseName(url) + "\" WITH (FORCE)");
    } catch (const std::exception&) {
    }
}

void pgExec(const std::string& url, const std::string& sql) {
    pqxx::connection c(url);
    pqxx::nontransaction w(c);
    w.exec(sql);
}

// First column of the first row as text; no row and an SQL NULL both give an empty string.
std::string pgScalar(const std::string& url, const std::string& sql) {
    pqxx::connection c(url);
    pqxx::nontransaction w(c);
    pqxx::result r = w.exec(sql);
    return r.empty() || r[0][0].is_null() ? std::string() : r[0][0].c_str();
}

}  // namespace servertest
