# The programs' own code is held to a stricter set than the tests, benchmarks and fuzz targets
# built beside it: no name that hides another, every override said, no null written as 0, and
# no QString made from or turned into bytes without an encoding named at the call.
set(MTBE_PRODUCT_WARNINGS -Wshadow -Wsuggest-override -Wnon-virtual-dtor -Woverloaded-virtual
    -Wzero-as-null-pointer-constant)
set(MTBE_PRODUCT_DEFINITIONS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)

# Every library and program the given folders define, so that a new one is held too.
function(mtbe_hold_product_code)
  foreach(folder ${ARGN})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_compile_options(${target} PRIVATE ${MTBE_PRODUCT_WARNINGS})
        target_compile_definitions(${target} PRIVATE ${MTBE_PRODUCT_DEFINITIONS})
      endif()
    endforeach()
  endforeach()
endfunction()
