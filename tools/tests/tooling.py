"""Loads the extension-less scripts of tools/ as modules for the tests."""

import importlib.machinery
import importlib.util
import os

TOOLS_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPO_ROOT = os.path.dirname(TOOLS_DIR)
ASSETS_DIR = os.path.join(REPO_ROOT, "assets")


def load_tool(name):
    path = os.path.join(TOOLS_DIR, name)
    module_name = name.replace("-", "_")
    loader = importlib.machinery.SourceFileLoader(module_name, path)
    spec = importlib.util.spec_from_loader(module_name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module
