# Warnings are on everywhere and kept clean.
add_compile_options(-Wall -Wextra)
