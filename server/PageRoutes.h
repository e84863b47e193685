#pragma once
// The routes of the pages players see in a browser that need no login: the ranking list, the
// stylesheet and the icon; and the headers every reply carries.
namespace httplib {
class Server;
}

namespace server {

class Db;

void installPageRoutes(httplib::Server& http, Db& db);

}  // namespace server
