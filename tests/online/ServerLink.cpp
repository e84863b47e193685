// The real-server fixture of the server tests, shared rather than copied.
#include "../server/GameBodies.cpp"
#include "../server/ServerProcess.cpp"
#include "../server/PgTestDb.cpp"
