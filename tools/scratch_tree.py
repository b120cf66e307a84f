"""Writes the small source trees the checks' own tests run on."""

import os


def write_files(root, files):
    """Writes each path of FILES (relative to ROOT, folders made as needed) with its text."""
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
