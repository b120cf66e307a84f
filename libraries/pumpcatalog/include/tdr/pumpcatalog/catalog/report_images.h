#pragma once
// Images that reports print: the files a catalog names as its logos, and the built-in logo
// used when a catalog has none.

#include <string>
#include <vector>

// The built-in logo: a PNG image of 600 x 300 pixels with a 256-colour palette. Built on the
// first call; the same vector for the life of the program.
const std::vector<unsigned char>& GetDefaultLogoImage();

// A copy of the built-in logo; the argument is not used.
std::vector<unsigned char> get_default_logo(const std::string& name = std::string());

// The whole content of the file; empty when the path is empty, the file does not exist,
// cannot be read, or is larger than any logo or report template (64 MB).
std::vector<unsigned char> load_image_file(const std::string& path);
