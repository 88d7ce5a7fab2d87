import '../core/theme/index.css';
import { boot } from './boot';

boot(document.getElementById('root'));
