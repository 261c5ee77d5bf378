# Store area: registry, spooler and users in one SQLite database of the state folder.
find_package(SQLite3 REQUIRED)
target_link_libraries(zplatform PRIVATE SQLite::SQLite3)
