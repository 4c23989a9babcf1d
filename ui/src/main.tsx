// Mounts the page's one root component.
import { render } from 'preact';
import './fonts.css';
import './theme.css';
import { AppRoot } from './components/AppRoot';

const root = document.getElementById('root');
if (root) render(<AppRoot />, root);
