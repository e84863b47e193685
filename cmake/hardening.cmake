# Hardened code for the optimised builds that are installed and packaged: fortified libc calls,
# stack protection and read-only relocations. The sanitizer and fuzzer builds keep their own
# flags, and _FORTIFY_SOURCE needs optimisation, so a Debug build goes without.
if(NOT SUISEN_SANITIZE AND NOT SUISEN_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
