"""Writing a build's generated file only when its content changed, so that what depends on it is
not rebuilt for nothing."""

import os


def write_if_changed(path, data):
    """Writes `data` (bytes, or text as UTF-8) to `path`, making its folder, unless it holds it."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
