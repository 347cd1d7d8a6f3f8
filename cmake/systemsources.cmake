# A piece of code that differs between the systems is two files, NAME_windows.cpp and
# NAME_posix.cpp, beside each other (no #ifdef): this adds the one of the system being built.
function(mtbe_system_source target name)
  if(WIN32)
    target_sources(${target} PRIVATE ${name}_windows.cpp)
  else()
    target_sources(${target} PRIVATE ${name}_posix.cpp)
  endif()
endfunction()
