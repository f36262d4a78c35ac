<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>kalvora</name>
    <message>
        <source>на диске не осталось места</source>
        <translation>there is no space left on the disk</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>файл больше, чем разрешено записывать</source>
        <translation>the file is larger than may be written</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>there is no permission to write</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>папка не найдена</source>
        <translation>the folder was not found</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода диска</source>
        <translation>the disk reported an input/output error</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>файл не удалось записать: %1</source>
        <translation>the file could not be written: %1</translation>
    </message>
    <message>
        <source>файл не удалось прочитать: %1</source>
        <translation>the file could not be read: %1</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>the file was not found</translation>
    </message>
    <message>
        <source>ссылки на файл замыкаются в круг</source>
        <translation>the links to the file go round in a loop</translation>
    </message>
    <message>
        <source>нет прав на чтение файла</source>
        <translation>there is no permission to read the file</translation>
    </message>
    <message>
        <source>не удалось создать файл блокировки: %1</source>
        <translation>the lock file could not be made: %1</translation>
    </message>
    <message>
        <source>файл исчез</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>это ссылка на другой файл</source>
        <translation>it is a link to another file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>файл принадлежит другому пользователю</source>
        <translation>the file belongs to another user</translation>
    </message>
    <message>
        <source>файл слишком велик для сеанса</source>
        <translation>the file is too large for a session</translation>
    </message>
    <message>
        <source>папку восстановления «%1» не удалось создать</source>
        <translation>the recovery folder &quot;%1&quot; could not be made</translation>
    </message>
    <message>
        <source>работа больше 16 МиБ: сократите заметки о субъекте</source>
        <translation>the work is larger than 16 MiB: shorten the notes about the subject</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>это именованный канал</source>
        <translation>it is a named pipe</translation>
    </message>
    <message>
        <source>это сокет</source>
        <translation>it is a socket</translation>
    </message>
    <message>
        <source>это устройство</source>
        <translation>it is a device</translation>
    </message>
    <message>
        <source>это ссылка, созданная другим пользователем</source>
        <translation>it is a link made by another user</translation>
    </message>
    <message>
        <source>это ссылка на несуществующий файл</source>
        <translation>it is a link to a file that does not exist</translation>
    </message>
    <message>
        <source>файл принадлежит другому пользователю; выберите другое имя</source>
        <translation>the file belongs to another user; choose another name</translation>
    </message>
    <message>
        <source>файл не удалось бы заменить, сохранив его владельца и группу</source>
        <translation>the file could not be replaced keeping its owner and group</translation>
    </message>
    <message>
        <source>%1 на границе категорий, %2 ед. от неё</source>
        <translation>%1 sits on a category boundary, %2 units from it</translation>
    </message>
    <message>
        <source>%1 не определяется</source>
        <translation>%1 cannot be graded</translation>
    </message>
    <message>
        <source> или </source>
        <translation> or </translation>
    </message>
    <message>
        <source>. Чаще показанного «%1» побеждает «%2» (%3 % розыгрышей)</source>
        <translation>. &quot;%2&quot; wins more often than the shown &quot;%1&quot; (%3 % of the draws)</translation>
    </message>
    <message>
        <source>%1 — надёжно %2 %</source>
        <translation>%1, %2 % sure</translation>
    </message>
    <message>
        <source>%1 — не надёжно: %2 %</source>
        <translation>%1, not sure: %2 %</translation>
    </message>
    <message>
        <source>%1 (%2 %)</source>
        <translation>%1 (%2 %)</translation>
    </message>
    <message>
        <source>%1 (не проверена, ±%2 ед.)</source>
        <translation>%1 (not checked, ±%2 units)</translation>
    </message>
    <message>
        <source>%1 зависит от %2</source>
        <translation>%1 depends on %2</translation>
    </message>
    <message>
        <source>если %1 там, где вы её поставили</source>
        <translation>if %1 is where you put it</translation>
    </message>
    <message>
        <source>если %1 там, где вы их поставили</source>
        <translation>if %1 are where you put them</translation>
    </message>
    <message>
        <source>%1 — надёжно, %2</source>
        <translation>%1 — sure, %2</translation>
    </message>
    <message>
        <source>; иначе %1</source>
        <translation>; otherwise %1</translation>
    </message>
    <message>
        <source>%1 оставлена вопреки программе</source>
        <translation>%1 was kept against the program&apos;s evidence</translation>
    </message>
    <message>
        <source>%1 оставлены вопреки программе</source>
        <translation>%1 were kept against the program&apos;s evidence</translation>
    </message>
    <message>
        <source>; там, где её находит программа, — %1</source>
        <translation>; where the program finds it: %1</translation>
    </message>
    <message>
        <source>; там, где их находит программа, — %1</source>
        <translation>; where the program finds them: %1</translation>
    </message>
</context>
<context>
    <name>kalvora::CertaintyView</name>
    <message>
        <source>Надёжность…</source>
        <translation>Certainty…</translation>
    </message>
    <message>
        <source>Проверить важные точки</source>
        <translation>Check the points that matter</translation>
    </message>
    <message>
        <source>Результат ненадёжен: программа покажет точки, от которых он зависит (Ctrl+K)</source>
        <translation>The result is uncertain: the program shows the points it depends on (Ctrl+K)</translation>
    </message>
    <message>
        <source>«%1» %2 %</source>
        <translation>&quot;%1&quot; %2 %</translation>
    </message>
    <message>
        <source>%1: «%2» — надёжно %3 %; может быть и %4</source>
        <translation>%1: &quot;%2&quot;, %3 % sure; it may also be %4</translation>
    </message>
    <message>
        <source>%1: от %2 до %3 (5–95 % розыгрышей)</source>
        <translation>%1: from %2 to %3 (5–95 % of the draws)</translation>
    </message>
    <message>
        <source>Надёжность результата</source>
        <translation>How sure the result is</translation>
    </message>
    <message>
        <source>&lt;p&gt;Надёжность считается после определения генотипа.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Certainty is worked out after a determination.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Признаки</source>
        <translation>Features</translation>
    </message>
    <message>
        <source>Генотипы</source>
        <translation>Genotypes</translation>
    </message>
    <message>
        <source>чаще других побеждает также %1 (%2 %)</source>
        <translation>the next most frequent winner is %1 (%2 %)</translation>
    </message>
    <message>
        <source>Баллы генотипов в 90 % из %1 розыгрышей положения точек по их неопределённости.</source>
        <translation>Genotype scores in 90 % of %1 draws of the points about their places, by their uncertainty.</translation>
    </message>
    <message>
        <source>Точки, от которых зависит результат</source>
        <translation>The points the result depends on</translation>
    </message>
    <message>
        <source>Нет: результат надёжен.</source>
        <translation>None: the result is sure.</translation>
    </message>
    <message>
        <source>без её неопределённости результат менялся бы на %1 % реже</source>
        <translation>without its uncertainty the result would change in %1 % fewer draws</translation>
    </message>
    <message>
        <source>Точки, оставшиеся на образце, не измерялись: их положение принято точным.</source>
        <translation>Points still on the sample face were not measured: their places are taken as exact.</translation>
    </message>
    <message>
        <source>точка</source>
        <translation>point</translation>
    </message>
    <message>
        <source>точки</source>
        <translation>points</translation>
    </message>
    <message>
        <source>точек</source>
        <translation>points</translation>
    </message>
    <message>
        <source>Ищу точки, от которых зависит результат…</source>
        <translation>Looking for the points the result depends on…</translation>
    </message>
    <message>
        <source>Осталось проверить: %1 (Enter — верно, Esc — выход)</source>
        <translation>Left to check: %1 (Enter: right, Esc: leave)</translation>
    </message>
    <message>
        <source>Проверка важных точек прервана</source>
        <translation>Checking the points that matter was left</translation>
    </message>
    <message>
        <source>Важные точки проверены</source>
        <translation>The points that matter are checked</translation>
    </message>
    <message>
        <source>После этого шага результат зависит и от других точек (+%1). </source>
        <translation>After this step the result depends on more points (+%1). </translation>
    </message>
    <message>
        <source>Результат ненадёжен: %1.</source>
        <translation>The result is not sure: %1.</translation>
    </message>
    <message>
        <source>Нет точки, уточнив которую можно сделать результат надёжным: он стоит на границе сам по себе.</source>
        <translation>No point, placed more closely, would make the result sure: it sits on a boundary by itself.</translation>
    </message>
    <message>
        <source>Отмеченные рядом точки (%1) Enter подтвердит вместе с ней. </source>
        <translation>Enter also confirms the marked points near it (%1). </translation>
    </message>
    <message>
        <source>Перетащите её на её место на фото или подтвердите, если она верна (Enter)</source>
        <translation>Drag it to its place on the photo, or confirm it if it is right (Enter)</translation>
    </message>
    <message>
        <source>Оставить вашу точку? Enter — оставить (результат, который от неё зависит, не будет назван надёжным), или перетащите её</source>
        <translation>Keep your point? Enter keeps it (a result that depends on it will not be called sure), or drag it</translation>
    </message>
    <message>
        <source>Проверка прервана. %1</source>
        <translation>Check stopped. %1</translation>
    </message>
    <message>
        <source>Проверка окончена: %1.</source>
        <translation>Check finished: %1.</translation>
    </message>
    <message>
        <source>Проверка окончена: все точки, от которых зависит результат, проверены, но он остаётся на границе. %1</source>
        <translation>Check finished: every point the result depends on is checked, and it still stands on a boundary. %1</translation>
    </message>
    <message>
        <source>%1 — точка вне лица: по остальным точкам лица она там, где кольцо.</source>
        <translation>%1 is off the face: by the face&apos;s other points it belongs where the ring is.</translation>
    </message>
    <message>
        <source>%1 — по контуру профиля на фото программа находит её там, где кольцо (%2 ед. от вашей).</source>
        <translation>%1: on the profile&apos;s outline in the photo the program finds it where the ring is (%2 units from yours).</translation>
    </message>
    <message>
        <source>%1 — программа находит её там, где кольцо (%2 ед. от вашей).</source>
        <translation>%1: the program finds it where the ring is (%2 units from yours).</translation>
    </message>
    <message>
        <source>%1 — далеко от места, где её ставят остальные точки головы: по ним она там, где кольцо (%2 ед. от вашей).</source>
        <translation>%1 is far from where the head&apos;s other points put it: by them it belongs where the ring is (%2 units from yours).</translation>
    </message>
</context>
<context>
    <name>kalvora::ClientArea</name>
    <message>
        <source>Открыть изображение</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>Открыть фото в текущую вкладку; фото можно и перетащить на прямоугольник</source>
        <translation>Open a photo into the current tab; a photo can also be dropped on the rectangle</translation>
    </message>
    <message>
        <source>Определение генотипа</source>
        <translation>Determine genotype</translation>
    </message>
    <message>
        <source>Измерить обе фото и определить генотип (F5)</source>
        <translation>Measure both photos and determine the genotype (F5)</translation>
    </message>
    <message>
        <source>Меню: имена точек (N), справка (F1), о программе</source>
        <translation>Menu: point names (N), help (F1), about</translation>
    </message>
    <message>
        <source>Передняя фото</source>
        <translation>Front photo</translation>
    </message>
    <message>
        <source>Боковое фото</source>
        <translation>Side photo</translation>
    </message>
</context>
<context>
    <name>kalvora::Dialogs</name>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Программа &quot;Morvexa&quot;</source>
        <translation>The &quot;Morvexa&quot; program</translation>
    </message>
    <message>
        <source>Все поддерживаемые изображения (%1)</source>
        <translation>All supported images (%1)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>kalvora::FaceTab</name>
    <message>
        <source>&amp;Восстановление</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>Вернуть точки вкладки на образец (Alt+В)</source>
        <translation>Put the tab&apos;s points back on the sample (Alt+R)</translation>
    </message>
    <message>
        <source>&amp;Поворот</source>
        <translation>&amp;Flip</translation>
    </message>
    <message>
        <source>Отразить боковое фото слева направо (Alt+П)</source>
        <translation>Mirror the side photo left to right (Alt+F)</translation>
    </message>
    <message>
        <source>Расставить остальные</source>
        <translation>Place the rest</translation>
    </message>
    <message>
        <source>Перенести остальные точки по двум и более поставленным</source>
        <translation>Bring the other points over by two or more placed ones</translation>
    </message>
    <message>
        <source>Крупно</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>Крупно: прямоугольник на всё окно (F11, двойной щелчок по пустому месту)</source>
        <translation>Enlarge: the rectangle fills the window (F11, double click on empty space)</translation>
    </message>
    <message>
        <source>По лицу</source>
        <translation>To the face</translation>
    </message>
    <message>
        <source>По лицу: приблизить к точкам на фото (F)</source>
        <translation>To the face: zoom to the points on the photo (F)</translation>
    </message>
    <message>
        <source>Найти лицо на фото и расставить по нему точки, которые вы ещё не ставили</source>
        <translation>Find the face on the photo and place on it the points you have not placed yet</translation>
    </message>
    <message>
        <source>Найти профиль на фото и расставить по нему точки, которые вы ещё не ставили</source>
        <translation>Find the profile on the photo and place on it the points you have not placed yet</translation>
    </message>
    <message>
        <source>Повернуть переднее фото; точки на фото поворачиваются с ним</source>
        <translation>Turn the front photo; the points on the photo turn with it</translation>
    </message>
    <message>
        <source>Повернуть боковое фото; точки на фото поворачиваются с ним</source>
        <translation>Turn the side photo; the points on the photo turn with it</translation>
    </message>
    <message>
        <source>Сначала переместите на фото хотя бы две точки</source>
        <translation>First move at least two points onto the photo</translation>
    </message>
</context>
<context>
    <name>kalvora::GuidedCheck</name>
    <message>
        <source>Оставить %1</source>
        <translation>Keep %1</translation>
    </message>
</context>
<context>
    <name>kalvora::HelpWindow</name>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>
&lt;h2&gt;Как определить генотип&lt;/h2&gt;
&lt;ol&gt;
&lt;li&gt;На вкладке «Передняя фото» нажмите «Открыть изображение» и выберите фото лица спереди;
на вкладке «Боковое фото» — фото в профиль. Фото можно и перетащить на серый прямоугольник.&lt;/li&gt;
&lt;li&gt;«Расставить автоматически» находит лицо (или профиль) на фото и ставит по нему точки,
которые вы ещё не ставили; повторное нажатие отменяет. Лицо находится и на повёрнутом или
тесно обрезанном фото; из нескольких лиц берётся самое крупное. Профиль, смотрящий вправо,
сначала отразите кнопкой «Поворот» — программа предложит это сама. Фото профиля на передней
вкладке и фото лица спереди (или затылка) на боковой программа не размечает, а говорит об этом.&lt;/li&gt;
&lt;li&gt;После расстановки вид приближается к лицу, выбрана первая точка. Точки, которые программа
видела плохо (линия волос под шапкой или чёлкой, подбородок под бородой), отмечены
&lt;span style=&quot;color:#be28d2&quot;&gt;фиолетовым&lt;/span&gt; — «проверить»: &lt;b&gt;Tab&lt;/b&gt; ведёт сначала к ним, затем к
оценённым. Перетащите неточную точку или подтвердите её клавишей &lt;b&gt;Enter&lt;/b&gt;.&lt;/li&gt;
&lt;li&gt;Проверьте каждую точку: перетащите её на ту же точку своего лица слева (с образца справа
или оттуда, куда её поставила программа). «Расставить остальные» переносит остальные точки,
когда две и более уже стоят на фото.&lt;/li&gt;
&lt;li&gt;Нажмите «Определение генотипа» (F5).&lt;/li&gt;
&lt;/ol&gt;
&lt;h3&gt;Точность&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;&lt;b&gt;Колесо мыши&lt;/b&gt; — масштаб в точке под курсором; &lt;b&gt;Ctrl++&lt;/b&gt;, &lt;b&gt;Ctrl+-&lt;/b&gt;,
&lt;b&gt;Ctrl+0&lt;/b&gt; — больше, меньше, весь прямоугольник; &lt;b&gt;F&lt;/b&gt; или «По лицу» — приблизить к точкам на фото.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Средняя кнопка&lt;/b&gt;, &lt;b&gt;левая кнопка на пустом месте&lt;/b&gt; или &lt;b&gt;пробел с левой кнопкой&lt;/b&gt; — сдвиг.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;F11&lt;/b&gt;, «Крупно» или &lt;b&gt;двойной щелчок&lt;/b&gt; по пустому месту — прямоугольник на всё окно;
&lt;b&gt;Esc&lt;/b&gt; — назад.&lt;/li&gt;
&lt;li&gt;При малом масштабе рядом с перетаскиваемой точкой видна лупа с перекрестьем.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Клавиши&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;Щелчок по точке выбирает её; &lt;b&gt;стрелки&lt;/b&gt; двигают на один пиксель экрана, с &lt;b&gt;Shift&lt;/b&gt; — на десять.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Tab&lt;/b&gt; / &lt;b&gt;Shift+Tab&lt;/b&gt; — следующая / предыдущая точка (сначала те, что проверить,
затем оценённые); &lt;b&gt;Enter&lt;/b&gt; подтверждает точку, поставленную программой; &lt;b&gt;Esc&lt;/b&gt; снимает выбор.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Ctrl+K&lt;/b&gt; — «Проверить важные точки»: по очереди к точкам, от которых зависит
неуверенный результат.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Ctrl+Z&lt;/b&gt; / &lt;b&gt;Ctrl+Shift+Z&lt;/b&gt; — отменить / повторить, для каждой вкладки отдельно.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;N&lt;/b&gt; — номера точек; &lt;b&gt;F1&lt;/b&gt; — эта справка.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Состояния точек&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;&lt;span style=&quot;color:#1e6edc&quot;&gt;синее кольцо&lt;/span&gt; — образец: точка ещё не перемещалась;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#f5aa00&quot;&gt;пунктирное жёлтое кольцо&lt;/span&gt; — оценена программой, проверьте её;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#be28d2&quot;&gt;пунктирное фиолетовое кольцо&lt;/span&gt; — проверить: программа плохо видела это место;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#14aa46&quot;&gt;зелёное кольцо&lt;/span&gt; — поставлена или подтверждена вами.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Миллиметры&lt;/h3&gt;
&lt;p&gt;Все длины измеряются в единицах прямоугольника и зависят от того, как снято фото. Чтобы
получить и миллиметры, задайте масштаб: «Меню → Масштаб…» на вкладке фото.
&lt;b&gt;Радужка&lt;/b&gt; — две метки M1, M2 на левом и правом краях радужки одного глаза (или M1–M4 на
обоих глазах): её видимый диаметр у взрослых около 11,7 мм, у разных людей ± 0,5 мм, поэтому
миллиметры по радужке верны примерно до 4 %. &lt;b&gt;Линейка&lt;/b&gt; — метки на концах линейки или
предмета известной длины, лежащего в плоскости лица. Метки ставятся как точки (масштаб, лупа,
стрелки), отменяются как точки и поворачиваются вместе с фото. Боковое фото может взять масштаб
передней — это верно, только если обе сняты с одного расстояния. Масштаб виден в строке
состояния («1 ед. = 0,50 мм»), миллиметры — во всплывающей подсказке над длиной, в таблице
измерений и в отчёте; сами значения остаются в единицах.&lt;/p&gt;
&lt;p&gt;Точки на фото поворачиваются и отражаются вместе с ним («Коррекция лица», «Поворот»).
Когда после определения что-то меняется, результат сереет до следующего определения.&lt;/p&gt;
</source>
        <translation>
&lt;h2&gt;How to determine the genotype&lt;/h2&gt;
&lt;ol&gt;
&lt;li&gt;On the &quot;Front photo&quot; tab press &quot;Open image&quot; and choose a photo of the face from the front;
on the &quot;Side photo&quot; tab, a photo in profile. A photo can also be dropped on the grey rectangle.&lt;/li&gt;
&lt;li&gt;&quot;Place automatically&quot; finds the face (or the profile) on the photo and places on it the points
you have not placed yet; pressing it again cancels. The face is found on a turned or closely
cropped photo too; of several faces the largest is taken. Mirror a profile that looks right
with &quot;Flip&quot; first: the program offers to. A profile on the front tab, or a face from the front
(or the back of a head) on the side tab, is not marked up: the program says so.&lt;/li&gt;
&lt;li&gt;After placement the view zooms to the face and the first point is selected. Points the
program could not see well (the hairline under a cap or a fringe, the chin under a beard) are
marked &lt;span style=&quot;color:#be28d2&quot;&gt;purple&lt;/span&gt;, &quot;to check&quot;: &lt;b&gt;Tab&lt;/b&gt; goes to them first, then to
the estimated ones. Drag a point that is off, or confirm it with &lt;b&gt;Enter&lt;/b&gt;.&lt;/li&gt;
&lt;li&gt;Check every point: drag it onto the same point of your face on the left (from the sample on
the right, or from where the program put it). &quot;Place the rest&quot; brings the other points over
once two or more stand on the photo.&lt;/li&gt;
&lt;li&gt;Press &quot;Determine genotype&quot; (F5).&lt;/li&gt;
&lt;/ol&gt;
&lt;h3&gt;Precision&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;&lt;b&gt;Mouse wheel&lt;/b&gt;: zoom at the point under the cursor; &lt;b&gt;Ctrl++&lt;/b&gt;, &lt;b&gt;Ctrl+-&lt;/b&gt;,
&lt;b&gt;Ctrl+0&lt;/b&gt;: larger, smaller, the whole rectangle; &lt;b&gt;F&lt;/b&gt; or &quot;To the face&quot;: zoom to the points on the photo.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Middle button&lt;/b&gt;, &lt;b&gt;left button on empty space&lt;/b&gt; or &lt;b&gt;Space with the left button&lt;/b&gt;: pan.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;F11&lt;/b&gt;, &quot;Enlarge&quot; or a &lt;b&gt;double click&lt;/b&gt; on empty space: the rectangle fills the window;
&lt;b&gt;Esc&lt;/b&gt;: back.&lt;/li&gt;
&lt;li&gt;At a small zoom a loupe with a cross-hair shows beside the point being dragged.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Keys&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;A click on a point selects it; the &lt;b&gt;arrows&lt;/b&gt; move it one screen pixel, with &lt;b&gt;Shift&lt;/b&gt; ten.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Tab&lt;/b&gt; / &lt;b&gt;Shift+Tab&lt;/b&gt;: next / previous point (those to check first, then the
estimated ones); &lt;b&gt;Enter&lt;/b&gt; confirms a point the program put; &lt;b&gt;Esc&lt;/b&gt; lets go.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Ctrl+K&lt;/b&gt;: &quot;Check the points that matter&quot;: one by one to the points an uncertain result
depends on.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;Ctrl+Z&lt;/b&gt; / &lt;b&gt;Ctrl+Shift+Z&lt;/b&gt;: undo / redo, each tab on its own.&lt;/li&gt;
&lt;li&gt;&lt;b&gt;N&lt;/b&gt;: point numbers; &lt;b&gt;F1&lt;/b&gt;: this help.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Point states&lt;/h3&gt;
&lt;ul&gt;
&lt;li&gt;&lt;span style=&quot;color:#1e6edc&quot;&gt;blue ring&lt;/span&gt;: sample, the point has not moved yet;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#f5aa00&quot;&gt;dashed amber ring&lt;/span&gt;: estimated by the program, check it;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#be28d2&quot;&gt;dashed purple ring&lt;/span&gt;: to check, the program could not see the place well;&lt;/li&gt;
&lt;li&gt;&lt;span style=&quot;color:#14aa46&quot;&gt;green ring&lt;/span&gt;: placed or confirmed by you.&lt;/li&gt;
&lt;/ul&gt;
&lt;h3&gt;Millimetres&lt;/h3&gt;
&lt;p&gt;Every length is measured in units of the rectangle and depends on how the photo was taken.
For millimetres as well, set a scale: &quot;Menu → Scale…&quot; on the photo&apos;s tab.
&lt;b&gt;Iris&lt;/b&gt;: two markers M1, M2 on the left and right edges of one eye&apos;s iris (or M1–M4 on both
eyes): its visible diameter in adults is about 11.7 mm, ± 0.5 mm from person to person, so
millimetres from the iris are right to about 4 %. &lt;b&gt;Ruler&lt;/b&gt;: markers on the ends of a ruler
or an object of known length lying in the plane of the face. The markers are placed like points
(zoom, loupe, arrow keys), undone like points and turn with the photo. The side photo may take
the front&apos;s scale: right only if both were taken from the same distance. The scale shows in the
status bar (&quot;1 unit = 0.50 mm&quot;), millimetres in the tooltip over a length, in the measurements
table and in the report; the values themselves stay in units.&lt;/p&gt;
&lt;p&gt;The points on a photo turn and mirror with it (&quot;Face correction&quot;, &quot;Flip&quot;).
When something changes after a determination, the result greys until the next one.&lt;/p&gt;
</translation>
    </message>
</context>
<context>
    <name>kalvora::LandmarkRectangle</name>
    <message>
        <source>Состояние: %1</source>
        <translation>State: %1</translation>
    </message>
</context>
<context>
    <name>kalvora::LargeView</name>
    <message>
        <source>Обычный вид</source>
        <translation>Normal view</translation>
    </message>
    <message>
        <source>Вернуться к окну программы (Esc, F11)</source>
        <translation>Back to the program window (Esc, F11)</translation>
    </message>
    <message>
        <source>%1 — крупно. Колесо — масштаб, средняя кнопка или пробел с левой — сдвиг, F — по лицу, Esc — назад</source>
        <translation>%1, enlarged. Wheel: zoom; middle button or Space with left: pan; F: to the face; Esc: back</translation>
    </message>
    <message>
        <source>Передняя фото</source>
        <translation>Front photo</translation>
    </message>
    <message>
        <source>Боковое фото</source>
        <translation>Side photo</translation>
    </message>
</context>
<context>
    <name>kalvora::MeasurementLabels</name>
    <message>
        <source>%1 мм² (± %2 %)</source>
        <translation>%1 mm² (± %2 %)</translation>
    </message>
    <message>
        <source>%1 мм (± %2 %)</source>
        <translation>%1 mm (± %2 %)</translation>
    </message>
</context>
<context>
    <name>kalvora::PairingDialog</name>
    <message>
        <source>Составить пары</source>
        <translation>Pair photos</translation>
    </message>
    <message>
        <source>Имена этих фото не говорят, какое спереди, а какое сбоку. Выберите для каждого субъекта фото спереди и сбоку: каждая пара сохранится как сеанс рядом с фото.</source>
        <translation>The names of these photos do not say which is the front and which the side. Choose a front and a side photo for each subject: each pair is kept as a session beside the photos.</translation>
    </message>
    <message>
        <source>Спереди:</source>
        <translation>Front:</translation>
    </message>
    <message>
        <source>Сбоку:</source>
        <translation>Side:</translation>
    </message>
    <message>
        <source>Добавить пару</source>
        <translation>Add the pair</translation>
    </message>
    <message>
        <source>Убрать пару</source>
        <translation>Remove the pair</translation>
    </message>
</context>
<context>
    <name>kalvora::PhotoOpener</name>
    <message>
        <source>передней стороны</source>
        <translation>front</translation>
    </message>
    <message>
        <source>профиля</source>
        <translation>profile</translation>
    </message>
    <message>
        <source>Фото %1 «%2» не найдено. Указать, где оно теперь?</source>
        <translation>The photo of the %1 &quot;%2&quot; was not found. Show where it is now?</translation>
    </message>
    <message>
        <source>Фото %1 «%2» нельзя открыть: %3. Указать другой файл?</source>
        <translation>The photo of the %1 &quot;%2&quot; cannot be opened: %3. Choose another file?</translation>
    </message>
    <message>
        <source>Указать файл…</source>
        <translation>Choose file…</translation>
    </message>
    <message>
        <source>Без фото</source>
        <translation>Without the photo</translation>
    </message>
    <message>
        <source>Где фото %1?</source>
        <translation>Where is the photo of the %1?</translation>
    </message>
    <message>
        <source>Фото %1 «%2» изменилось после сохранения сеанса. Открыть его всё равно или указать другой файл?</source>
        <translation>The photo of the %1 &quot;%2&quot; has changed since the session was saved. Open it anyway, or choose another file?</translation>
    </message>
    <message>
        <source>Открыть это</source>
        <translation>Open this one</translation>
    </message>
</context>
<context>
    <name>kalvora::PlacementControl</name>
    <message>
        <source>Расставить автоматически</source>
        <translation>Place automatically</translation>
    </message>
    <message>
        <source>Отменить расстановку</source>
        <translation>Cancel placing</translation>
    </message>
    <message>
        <source>Точки не перемещены: поставьте на фото две точки сами и нажмите «Расставить остальные».</source>
        <translation>No point was moved: place two points on the photo yourself and press &quot;Place the rest&quot;.</translation>
    </message>
    <message>
        <source>Сначала откройте фото на этой вкладке</source>
        <translation>First open a photo on this tab</translation>
    </message>
    <message>
        <source>Ищу лицо на фото…</source>
        <translation>Looking for the face on the photo…</translation>
    </message>
    <message>
        <source>Ищу профиль на фото…</source>
        <translation>Looking for the profile on the photo…</translation>
    </message>
    <message>
        <source>Фото изменилось во время расстановки — точки не перемещены</source>
        <translation>The photo changed while placing: no point was moved</translation>
    </message>
    <message>
        <source>Автоматическая расстановка отменена</source>
        <translation>Automatic placing cancelled</translation>
    </message>
    <message>
        <source>Модель лица не установлена, автоматическая расстановка недоступна.
%1</source>
        <translation>The face model is not installed: automatic placing is not available.
%1</translation>
    </message>
    <message>
        <source>Модель лица «%1» повреждена или не читается, автоматическая расстановка недоступна.
%2</source>
        <translation>The face model &quot;%1&quot; is damaged or cannot be read: automatic placing is not available.
%2</translation>
    </message>
    <message>
        <source>На этом фото не удалось найти лицо.
%1</source>
        <translation>No face could be found on this photo.
%1</translation>
    </message>
    <message>
        <source>Лицо на фото не найдено.
%1</source>
        <translation>No face was found on the photo.
%1</translation>
    </message>
    <message>
        <source>Голова на фото не найдена: она должна заметно отличаться от фона.
%1</source>
        <translation>No head was found on the photo: it must stand out from the background.
%1</translation>
    </message>
    <message>
        <source>Профиль на фото смотрит вправо, а на примере — влево. Точки лягут верно, когда фото отражено кнопкой «Поворот».</source>
        <translation>The profile on the photo looks right, the sample&apos;s looks left. The points fall right once the photo is mirrored with &quot;Flip&quot;.</translation>
    </message>
    <message>
        <source>Отразить и расставить</source>
        <translation>Mirror and place</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Фото не удалось прочитать снова, точки не перемещены.</source>
        <translation>The photo could not be read again; no point was moved.</translation>
    </message>
    <message>
        <source>Расставить точки на фото автоматически?</source>
        <translation>Place the points on the photo automatically?</translation>
    </message>
    <message>
        <source>Расставить</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>На фото лицо в профиль, а не спереди. Откройте его на вкладке «Боковое фото».
%1</source>
        <translation>The photo shows a face in profile, not from the front. Open it on the &quot;Side photo&quot; tab.
%1</translation>
    </message>
    <message>
        <source>На фото не видно профиля: лицо спереди, затылок или нет человека. Для этой вкладки нужно фото головы сбоку.
%1</source>
        <translation>The photo shows no profile: a face from the front, the back of a head, or no one. This tab needs a photo of the head from the side.
%1</translation>
    </message>
    <message>
        <source>Точки расставлены, под вопросом: %1. Проверьте их (F1)</source>
        <translation>Points placed, %1 to check. Check them (F1)</translation>
    </message>
    <message>
        <source>Точки расставлены. Проверьте их (F1)</source>
        <translation>Points placed. Check them (F1)</translation>
    </message>
    <message>
        <source>Лиц на фото: %1, точки — на самом крупном. </source>
        <translation>%1 faces in the photo, the points on the largest. </translation>
    </message>
</context>
<context>
    <name>kalvora::Scale</name>
    <message>
        <source>нужны 2 метки (4 для обеих радужек)</source>
        <translation>2 markers are needed (4 for both irises)</translation>
    </message>
    <message>
        <source>метки ближе 1 ед. друг к другу</source>
        <translation>the markers are closer than 1 unit to each other</translation>
    </message>
    <message>
        <source>известная длина не положительное число</source>
        <translation>the known length is not a positive number</translation>
    </message>
    <message>
        <source>получилось бы вне 0,01–100 мм на единицу</source>
        <translation>it would be outside 0.01–100 mm a unit</translation>
    </message>
    <message>
        <source>взят масштаб передней фото, а у неё масштаба нет</source>
        <translation>it takes the front photo&apos;s scale, and the front has none</translation>
    </message>
</context>
<context>
    <name>kalvora::ScaleControl</name>
    <message>
        <source>Масштаб…</source>
        <translation>Scale…</translation>
    </message>
    <message>
        <source>Перетащите M1–M4 на края радужек</source>
        <translation>Drag M1–M4 to the edges of the irises</translation>
    </message>
    <message>
        <source>Перетащите M1 и M2 на края радужки</source>
        <translation>Drag M1 and M2 to the edges of the iris</translation>
    </message>
    <message>
        <source>Перетащите M1 и M2 на концы отрезка</source>
        <translation>Drag M1 and M2 to the ends of the known length</translation>
    </message>
    <message>
        <source>Масштаб не задан: %1.</source>
        <translation>The scale was not set: %1.</translation>
    </message>
</context>
<context>
    <name>kalvora::ScaleDialog</name>
    <message>
        <source>Масштаб передней фото</source>
        <translation>Scale of the front photo</translation>
    </message>
    <message>
        <source>Масштаб боковой фото</source>
        <translation>Scale of the side photo</translation>
    </message>
    <message>
        <source>Длины в миллиметрах считаются по отрезку известной длины на фото: две метки на его концах.</source>
        <translation>Lengths in millimetres are taken from a length known on the photo: two markers on its ends.</translation>
    </message>
    <message>
        <source>Радужка глаза: метки на её левом и правом краях</source>
        <translation>The iris: markers on its left and right edges</translation>
    </message>
    <message>
        <source>По обоим глазам (среднее, точнее)</source>
        <translation>Both eyes (their mean, more exact)</translation>
    </message>
    <message>
        <source>Линейка или предмет известной длины в плоскости лица</source>
        <translation>A ruler or an object of known length in the plane of the face</translation>
    </message>
    <message>
        <source>Как на передней фото</source>
        <translation>As on the front photo</translation>
    </message>
    <message>
        <source>В профиль радужка видна с ребра</source>
        <translation>From the side the iris is seen edge on</translation>
    </message>
    <message>
        <source>Длина, мм:</source>
        <translation>Length, mm:</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Поставить метки</source>
        <translation>Place the markers</translation>
    </message>
    <message>
        <source>Видимый диаметр радужки у взрослых — %1 мм, у разных людей ± %2 мм: миллиметры будут верны примерно до 4 %.</source>
        <translation>The iris&apos;s visible diameter in adults is %1 mm, ± %2 mm from person to person: millimetres will be right to about 4 %.</translation>
    </message>
    <message>
        <source>Отрезок должен лежать в плоскости лица: ближе к камере или дальше он даст другой масштаб.</source>
        <translation>The length must lie in the plane of the face: nearer the camera or further away it gives another scale.</translation>
    </message>
    <message>
        <source>Годится, только если обе фото сняты с одного расстояния до лица.</source>
        <translation>Right only if both photos were taken from the same distance to the face.</translation>
    </message>
</context>
<context>
    <name>kalvora::SelectionPoint</name>
    <message>
        <source>образец</source>
        <translation>sample</translation>
    </message>
    <message>
        <source>оценена</source>
        <translation>estimated</translation>
    </message>
    <message>
        <source>поставлена</source>
        <translation>placed</translation>
    </message>
    <message>
        <source>проверить</source>
        <translation>to check</translation>
    </message>
</context>
<context>
    <name>kalvora::SessionFiles</name>
    <message>
        <source>Сеанс Kalvora (*.kalvora)</source>
        <translation>Kalvora session (*.kalvora)</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить как…</source>
        <translation>Save as…</translation>
    </message>
    <message>
        <source>Измерения (CSV)…</source>
        <translation>Measurements (CSV)…</translation>
    </message>
    <message>
        <source>Точки (CSV)…</source>
        <translation>Points (CSV)…</translation>
    </message>
    <message>
        <source>Точки для морфометрии (TPS)…</source>
        <translation>Points for morphometrics (TPS)…</translation>
    </message>
    <message>
        <source>Отчёт (PDF)…</source>
        <translation>Report (PDF)…</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Данные субъекта…</source>
        <translation>Subject…</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Сохранить изменения?</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>сеанс</source>
        <translation>session</translation>
    </message>
    <message>
        <source>Сохранить сеанс</source>
        <translation>Save session</translation>
    </message>
    <message>
        <source>Не удалось сохранить сеанс «%1»: %2. Прежний файл не тронут.</source>
        <translation>The session &quot;%1&quot; could not be saved: %2. The earlier file is untouched.</translation>
    </message>
    <message>
        <source>Сеанс сохранён: %1</source>
        <translation>Session saved: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть сеанс «%1»: %2.</source>
        <translation>The session &quot;%1&quot; could not be opened: %2.</translation>
    </message>
    <message>
        <source>Открыть сеанс</source>
        <translation>Open session</translation>
    </message>
    <message>
        <source>Найдена несохранённая работа от %1, но её не удалось прочитать: %2. Файл: %3</source>
        <translation>Unsaved work from %1 was found, but it cannot be read: %2. File: %3</translation>
    </message>
    <message>
        <source>Оставить</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>без имени</source>
        <translation>untitled</translation>
    </message>
    <message>
        <source>Найдена несохранённая работа от %1 («%2»): программа была закрыта, не сохранив её. Восстановить?</source>
        <translation>Unsaved work from %1 (&quot;%2&quot;) was found: the program was closed without saving it. Restore it?</translation>
    </message>
    <message>
        <source>Восстановить</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Отбросить</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Экспорт измерений</source>
        <translation>Export measurements</translation>
    </message>
    <message>
        <source>измерения.csv</source>
        <translation>measurements.csv</translation>
    </message>
    <message>
        <source>Экспорт точек</source>
        <translation>Export points</translation>
    </message>
    <message>
        <source>точки.csv</source>
        <translation>points.csv</translation>
    </message>
    <message>
        <source>Экспорт в TPS</source>
        <translation>Export to TPS</translation>
    </message>
    <message>
        <source>Файлы TPS (*.tps)</source>
        <translation>TPS files (*.tps)</translation>
    </message>
    <message>
        <source>точки.tps</source>
        <translation>points.tps</translation>
    </message>
    <message>
        <source>Отчёт в PDF</source>
        <translation>Report to PDF</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>отчёт.pdf</source>
        <translation>report.pdf</translation>
    </message>
    <message>
        <source>Не удалось записать «%1»: %2.</source>
        <translation>&quot;%1&quot; could not be written: %2.</translation>
    </message>
    <message>
        <source>в другом окне</source>
        <translation>in another window</translation>
    </message>
    <message>
        <source>в другом окне (процесс %1, с %2)</source>
        <translation>in another window (process %1, since %2)</translation>
    </message>
    <message>
        <source>в другом окне на компьютере «%1» (пользователь %2, с %3)</source>
        <translation>in another window on the computer &quot;%1&quot; (user %2, since %3)</translation>
    </message>
    <message>
        <source>Сеанс «%1» изменён на диске после того, как был открыт или сохранён здесь: его записала другая программа или другое окно. Если перезаписать его, те изменения пропадут.</source>
        <translation>The session &quot;%1&quot; changed on disk after it was opened or saved here: another program or another window wrote it. Overwriting it loses those changes.</translation>
    </message>
    <message>
        <source>Перезаписать</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>Загрузить с диска</source>
        <translation>Load from disk</translation>
    </message>
    <message>
        <source>Сеанс «%1» открыт %2: сохраните под другим именем.</source>
        <translation>The session &quot;%1&quot; is open %2: save under another name.</translation>
    </message>
    <message>
        <source>Сеанс «%1» уже открыт %2. Если менять его в двух окнах, одно сохранение затрёт другое.</source>
        <translation>The session &quot;%1&quot; is already open %2. Changed in two windows, one save would undo the other.</translation>
    </message>
    <message>
        <source>Открыть только для чтения</source>
        <translation>Open read-only</translation>
    </message>
    <message>
        <source>Открыть копию</source>
        <translation>Open a copy</translation>
    </message>
    <message>
        <source>Сеанс «%1» открыт, но не всё в нём можно было взять: %2.</source>
        <translation>The session &quot;%1&quot; is open, but not all of it could be taken: %2.</translation>
    </message>
    <message>
        <source>В папке восстановления были файлы, которые программа не записывала: %1. Они отложены в сторону, не открыты и не изменены. Папка: %2</source>
        <translation>The recovery folder held files the program did not write: %1. They were set aside, neither opened nor changed. Folder: %2</translation>
    </message>
    <message>
        <source>Несохранённую работу, оставленную другим окном, сейчас нельзя предложить: %1. Она будет предложена при следующем запуске, когда это будет исправлено.</source>
        <translation>Unsaved work left by another window cannot be offered now: %1. It will be offered at a later start, once that is mended.</translation>
    </message>
    <message>
        <source>%1 — не читается: %2</source>
        <translation>%1: cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 — «%2»</source>
        <translation>%1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>…и ещё %1</source>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <source>Найдена несохранённая работа окон, закрытых без сохранения (%1, от новых к старым):
%2
Первая восстановится в этом окне, остальные — каждая в своём.</source>
        <translation>Unsaved work was found of windows that closed without saving (%1, newest first):
%2
The first is restored in this window, each of the others in a window of its own.</translation>
    </message>
    <message>
        <source>Восстановить все</source>
        <translation>Restore all</translation>
    </message>
    <message>
        <source>Выбрать…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Отбросить все</source>
        <translation>Discard all</translation>
    </message>
    <message>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Отметьте работу, которую восстановить; остальная будет предложена при следующем запуске.</source>
        <translation>Tick the work to restore; the rest is offered at the next start.</translation>
    </message>
    <message>
        <source>Восстановить отмеченные</source>
        <translation>Restore the ticked</translation>
    </message>
    <message>
        <source>Несохранённую работу от %1 не удалось прочитать: %2. Файл оставлен: %3</source>
        <translation>The unsaved work of %1 could not be read: %2. The file is kept: %3</translation>
    </message>
    <message>
        <source>Восстановленная работа больше 4 МиБ, допустимых для сеанса: чтобы сохранить её, сократите заметки о субъекте (Файл → Данные субъекта…). До тех пор она хранится как несохранённая работа.</source>
        <translation>The restored work is larger than the 4 MiB a session may hold: to save it, shorten the notes about the subject (File → Subject…). Until then it is kept as unsaved work.</translation>
    </message>
    <message>
        <source>Программа &quot;Morvexa&quot;</source>
        <translation>The &quot;Morvexa&quot; program</translation>
    </message>
    <message>
        <source>Без имени</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>%1 (только чтение)</source>
        <translation>%1 (read-only)</translation>
    </message>
</context>
<context>
    <name>kalvora::StudyControl</name>
    <message>
        <source>Исследование…</source>
        <translation>Study…</translation>
    </message>
    <message>
        <source>Следующий субъект</source>
        <translation>Next subject</translation>
    </message>
    <message>
        <source>Предыдущий субъект</source>
        <translation>Previous subject</translation>
    </message>
    <message>
        <source>Папка исследования</source>
        <translation>Study folder</translation>
    </message>
</context>
<context>
    <name>kalvora::StudyModel</name>
    <message>
        <source>точки не расставлены</source>
        <translation>points not placed</translation>
    </message>
    <message>
        <source>точки на примере</source>
        <translation>points on the sample</translation>
    </message>
    <message>
        <source>расставлено автоматически</source>
        <translation>placed automatically</translation>
    </message>
    <message>
        <source>проверено</source>
        <translation>checked</translation>
    </message>
    <message>
        <source>%1, результат актуален</source>
        <translation>%1, result current</translation>
    </message>
    <message>
        <source>%1, результат устарел</source>
        <translation>%1, result stale</translation>
    </message>
    <message>
        <source>%1 / %2 / %3</source>
        <translation>%1 / %2 / %3</translation>
    </message>
    <message>
        <source>мм</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>поставлены пользователем / оценены программой / проверить</source>
        <translation>placed by the user / estimated by the program / to check</translation>
    </message>
    <message>
        <source>Субъект</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Фото</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Точки</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Победитель</source>
        <translation>Winner</translation>
    </message>
    <message>
        <source>Уверенность</source>
        <translation>Certainty</translation>
    </message>
    <message>
        <source>Неуверенные оценки</source>
        <translation>Uncertain grades</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>нет сеанса</source>
        <translation>no session</translation>
    </message>
    <message>
        <source>сеанс не читается</source>
        <translation>session cannot be read</translation>
    </message>
</context>
<context>
    <name>kalvora::StudySummary</name>
    <message>
        <source>%1: субъектов %2, с результатом %3</source>
        <translation>%1: %2 subjects, %3 with a result</translation>
    </message>
    <message>
        <source>уверенно</source>
        <translation>sure</translation>
    </message>
    <message>
        <source>неуверенно</source>
        <translation>unsure</translation>
    </message>
    <message>
        <source>Генотипы</source>
        <translation>Genotypes</translation>
    </message>
    <message>
        <source>субъекты</source>
        <translation>subjects</translation>
    </message>
    <message>
        <source>Уверенность в победителе, % (от)</source>
        <translation>Certainty of the winner, % (from)</translation>
    </message>
    <message>
        <source>Оценки</source>
        <translation>Grades</translation>
    </message>
    <message>
        <source>Исследование: %1</source>
        <translation>Study: %1</translation>
    </message>
    <message>
        <source>сводку не удалось нарисовать</source>
        <translation>the summary could not be drawn</translation>
    </message>
</context>
<context>
    <name>kalvora::StudyWindow</name>
    <message>
        <source>≈ %1 мин %2 с</source>
        <translation>≈ %1 min %2 s</translation>
    </message>
    <message>
        <source>≈ %1 с</source>
        <translation>≈ %1 s</translation>
    </message>
    <message>
        <source>Исследование</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>Исследование — %1</source>
        <translation>Study — %1</translation>
    </message>
    <message>
        <source>Фильтр: субъект, фото, победитель, ошибка…</source>
        <translation>Filter: subject, photo, winner, error…</translation>
    </message>
    <message>
        <source>только неуверенные</source>
        <translation>only unsure</translation>
    </message>
    <message>
        <source>Расставить точки для всех</source>
        <translation>Place points for all</translation>
    </message>
    <message>
        <source>Экспорт CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Сводка в PDF…</source>
        <translation>Summary as PDF…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Составить пары… (%1)</source>
        <translation>Pair photos… (%1)</translation>
    </message>
    <message>
        <source>осталось %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>Не все пары сохранены:
%1</source>
        <translation>Not every pair was kept:
%1</translation>
    </message>
    <message>
        <source>Экспорт таблицы измерений</source>
        <translation>Export the measurements table</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>исследование.csv</source>
        <translation>study.csv</translation>
    </message>
    <message>
        <source>Таблицу не удалось записать: %1.</source>
        <translation>The table could not be written: %1.</translation>
    </message>
    <message>
        <source>Строк записано в «%1»: %2</source>
        <translation>Rows written to “%1”: %2</translation>
    </message>
    <message>
        <source>Сводка в PDF</source>
        <translation>Summary as PDF</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>сводка.pdf</source>
        <translation>summary.pdf</translation>
    </message>
    <message>
        <source>Сводку не удалось записать: %1.</source>
        <translation>The summary could not be written: %1.</translation>
    </message>
    <message>
        <source>Сводка записана в «%1»</source>
        <translation>Summary written to “%1”</translation>
    </message>
    <message>
        <source>Субъектов: %1 (сеансов %2, пар без сеанса %3); неуверенных %4; с ошибкой %5</source>
        <translation>Subjects: %1 (sessions %2, pairs without a session %3); unsure %4; with an error %5</translation>
    </message>
</context>
<context>
    <name>kalvora::SubjectDialog</name>
    <message>
        <source>Данные субъекта</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Номер:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Заметки:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Заметки не длиннее %1 знаков: лишнее не вошло.</source>
        <translation>Notes hold at most %1 characters: the rest was left out.</translation>
    </message>
</context>
<context>
    <name>kalvora::TApie</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Программа &quot;Morvexa&quot;</source>
        <translation>The &quot;Morvexa&quot; program</translation>
    </message>
    <message>
        <source>Написать и спросить: </source>
        <translation>Write and ask: </translation>
    </message>
    <message>
        <source>Программа предназначена для выявления генетически унаследованных типов, независимо от пола или расы. </source>
        <translation>The program finds genetically inherited types, whatever the sex or race. </translation>
    </message>
    <message>
        <source>
Автоматическая расстановка точек: модель лица MediaPipe Face Mesh (© Google LLC, лицензия Apache 2.0, @mediapipe/face_mesh 0.4.1657299874) и каскад Хаара haarcascade_frontalface_alt2 из OpenCV (лицензия BSD-3-Clause).</source>
        <translation>
Automatic point placement: the MediaPipe Face Mesh face model (© Google LLC, Apache License 2.0, @mediapipe/face_mesh 0.4.1657299874) and the Haar cascade haarcascade_frontalface_alt2 from OpenCV (BSD-3-Clause licence).</translation>
    </message>
</context>
<context>
    <name>kalvora::TTipuNustatymas</name>
    <message>
        <source>&quot;Передняя фото&quot;</source>
        <translation>&quot;Front photo&quot;</translation>
    </message>
    <message>
        <source>&quot;Боковое фото&quot;</source>
        <translation>&quot;Side photo&quot;</translation>
    </message>
    <message>
        <source>&quot;Передняя фото и Боковое фото&quot;</source>
        <translation>&quot;Front photo and Side photo&quot;</translation>
    </message>
    <message>
        <source>Неоткрытое фото %1 (фото %1 нужнa для определение типа). &quot;YES&quot; Восстановляетса точки, включается &quot;демонстрационный&quot; режим, &quot;NO&quot; ничего не менять</source>
        <translation>Photo not opened: %1 (the photo %1 is needed to determine the type). &quot;YES&quot; resets the points and starts the &quot;demonstration&quot; mode, &quot;NO&quot; changes nothing</translation>
    </message>
    <message>
        <source>Идёт автоматическая расстановка точек</source>
        <translation>Placing the points automatically</translation>
    </message>
    <message>
        <source>Не удалось записать файл восстановления: %1</source>
        <translation>The recovery file could not be written: %1</translation>
    </message>
</context>
<context>
    <name>kalvora::UndoActions</name>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Отменить: %1</source>
        <translation>Undo: %1</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Повторить: %1</source>
        <translation>Redo: %1</translation>
    </message>
</context>
<context>
    <name>kalvora::WindowMenu</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Увеличить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Уменьшить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Весь прямоугольник</source>
        <translation>Whole rectangle</translation>
    </message>
    <message>
        <source>По лицу</source>
        <translation>To the face</translation>
    </message>
    <message>
        <source>Крупно</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>Имена точек</source>
        <translation>Point names</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>kalvora::WindowStatus</name>
    <message>
        <source>Поставлено %1 из %2, оценено %3</source>
        <translation>Placed %1 of %2, estimated %3</translation>
    </message>
    <message>
        <source>Масштаб %1 %</source>
        <translation>Zoom %1 %</translation>
    </message>
    <message>
        <source>Результат устарел — нажмите «Определение генотипа»</source>
        <translation>The result is out of date: press &quot;Determine genotype&quot;</translation>
    </message>
    <message>
        <source>Точки обеих фото стоят на образце: результат описывает образец, а не фото</source>
        <translation>The points of both photos stand on the sample: the result describes the sample, not the photos</translation>
    </message>
    <message>
        <source>Точки передней фото стоят на образце: результат описывает образец, а не фото</source>
        <translation>The points of the front photo stand on the sample: the result describes the sample, not the photo</translation>
    </message>
    <message>
        <source>Точки боковой фото стоят на образце: результат описывает образец, а не фото</source>
        <translation>The points of the side photo stand on the sample: the result describes the sample, not the photo</translation>
    </message>
    <message>
        <source>, проверить %1</source>
        <translation>, to check %1</translation>
    </message>
    <message>
        <source>1 ед. = %1 мм</source>
        <translation>1 unit = %1 mm</translation>
    </message>
    <message>
        <source>Масштаб по радужке (%1 мм), точность ± %2 %</source>
        <translation>Scale from the iris (%1 mm), to ± %2 %</translation>
    </message>
    <message>
        <source>Масштаб по отрезку %1 мм, точность ± %2 %</source>
        <translation>Scale from a length of %1 mm, to ± %2 %</translation>
    </message>
    <message>
        <source>Масштаб передней фото, точность ± %1 %; верен, только если обе фото сняты с одного расстояния</source>
        <translation>The front photo&apos;s scale, to ± %1 %; right only if both photos were taken from the same distance</translation>
    </message>
    <message>
        <source>масштаб не действует</source>
        <translation>scale not in effect</translation>
    </message>
    <message>
        <source>Масштаб не даёт миллиметров: %1</source>
        <translation>The scale gives no millimetres: %1</translation>
    </message>
    <message>
        <source>Результат устарел — проверка определит его в конце</source>
        <translation>The result is out of date: the check determines it again at its end</translation>
    </message>
</context>
<context>
    <name>kalvora::core</name>
    <message>
        <source>Но.:</source>
        <translation>No.:</translation>
    </message>
    <message>
        <source>Генотип</source>
        <translation>Genotype</translation>
    </message>
    <message>
        <source>Проценты %</source>
        <translation>Percent %</translation>
    </message>
    <message>
        <source>Определен генотип </source>
        <translation>Genotype determined: </translation>
    </message>
    <message>
        <source>Определение невозможно: длина головы равна нулю</source>
        <translation>No determination: a head length is zero</translation>
    </message>
    <message>
        <source>Кестора</source>
        <translation>Kestora</translation>
    </message>
    <message>
        <source>Мирела</source>
        <translation>Mirela</translation>
    </message>
    <message>
        <source>Сулвара</source>
        <translation>Sulvara</translation>
    </message>
    <message>
        <source>Товила</source>
        <translation>Tovila</translation>
    </message>
    <message>
        <source>Хасмира</source>
        <translation>Hasmira</translation>
    </message>
    <message>
        <source>Пердама</source>
        <translation>Perdama</translation>
    </message>
    <message>
        <source>Галдена</source>
        <translation>Galdena</translation>
    </message>
    <message>
        <source>Маленький</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Средний</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Большой</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Маленькая</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Средняя</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Большая</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>в лево</source>
        <translation>left</translation>
    </message>
    <message>
        <source>в право</source>
        <translation>right</translation>
    </message>
    <message>
        <source>центр</source>
        <translation>centre</translation>
    </message>
    <message>
        <source>Улыбка</source>
        <translation>Smile</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>kalvora::grades</name>
    <message>
        <source>Высота лба (профиль)</source>
        <translation>Forehead height (profile)</translation>
    </message>
    <message>
        <source>Наклон лба</source>
        <translation>Forehead slope</translation>
    </message>
    <message>
        <source>Носовая кость</source>
        <translation>Nasal bone</translation>
    </message>
    <message>
        <source>Наклон носовой кости</source>
        <translation>Nasal bone tilt</translation>
    </message>
    <message>
        <source>Верхние щеки</source>
        <translation>Upper cheeks</translation>
    </message>
    <message>
        <source>Нижняя челюсть</source>
        <translation>Lower jaw</translation>
    </message>
    <message>
        <source>Асимметрия нижней челюсти</source>
        <translation>Lower jaw asymmetry</translation>
    </message>
    <message>
        <source>Подбородок</source>
        <translation>Chin</translation>
    </message>
</context>
<context>
    <name>kalvora::landmarks</name>
    <message>
        <source>линия роста волос, левый верхний угол лба</source>
        <translation>hairline, left upper corner of the forehead</translation>
    </message>
    <message>
        <source>линия роста волос, правый верхний угол лба</source>
        <translation>hairline, right upper corner of the forehead</translation>
    </message>
    <message>
        <source>линия роста волос на средней линии (верх лба)</source>
        <translation>hairline on the midline (top of the forehead)</translation>
    </message>
    <message>
        <source>нижняя точка подбородка на средней линии</source>
        <translation>lowest point of the chin, on the midline</translation>
    </message>
    <message>
        <source>внешний конец левой брови</source>
        <translation>outer end of the left eyebrow</translation>
    </message>
    <message>
        <source>внутренний конец левой брови</source>
        <translation>inner end of the left eyebrow</translation>
    </message>
    <message>
        <source>внутренний конец правой брови</source>
        <translation>inner end of the right eyebrow</translation>
    </message>
    <message>
        <source>внешний конец правой брови</source>
        <translation>outer end of the right eyebrow</translation>
    </message>
    <message>
        <source>внешний угол левого глаза</source>
        <translation>outer corner of the left eye</translation>
    </message>
    <message>
        <source>внутренний угол левого глаза</source>
        <translation>inner corner of the left eye</translation>
    </message>
    <message>
        <source>внутренний угол правого глаза</source>
        <translation>inner corner of the right eye</translation>
    </message>
    <message>
        <source>внешний угол правого глаза</source>
        <translation>outer corner of the right eye</translation>
    </message>
    <message>
        <source>левый контур лица на уровне глаз</source>
        <translation>left face contour at eye level</translation>
    </message>
    <message>
        <source>правый контур лица на уровне глаз</source>
        <translation>right face contour at eye level</translation>
    </message>
    <message>
        <source>основание носа на средней линии</source>
        <translation>base of the nose on the midline</translation>
    </message>
    <message>
        <source>переносица между глазами</source>
        <translation>bridge of the nose between the eyes</translation>
    </message>
    <message>
        <source>левая сторона носовой кости под переносицей</source>
        <translation>left side of the nasal bone, below the bridge</translation>
    </message>
    <message>
        <source>правая сторона носовой кости под переносицей</source>
        <translation>right side of the nasal bone, below the bridge</translation>
    </message>
    <message>
        <source>левое крыло носа</source>
        <translation>left nostril wing</translation>
    </message>
    <message>
        <source>правое крыло носа</source>
        <translation>right nostril wing</translation>
    </message>
    <message>
        <source>левый край нижней челюсти</source>
        <translation>left edge of the lower jaw</translation>
    </message>
    <message>
        <source>правый край нижней челюсти</source>
        <translation>right edge of the lower jaw</translation>
    </message>
    <message>
        <source>левый угол рта</source>
        <translation>left mouth corner</translation>
    </message>
    <message>
        <source>правый угол рта</source>
        <translation>right mouth corner</translation>
    </message>
    <message>
        <source>верхний край верхней губы на средней линии</source>
        <translation>top edge of the upper lip, midline</translation>
    </message>
    <message>
        <source>нижний край нижней губы на средней линии</source>
        <translation>bottom edge of the lower lip, midline</translation>
    </message>
    <message>
        <source>левая сторона подбородка</source>
        <translation>left side of the chin</translation>
    </message>
    <message>
        <source>правая сторона подбородка</source>
        <translation>right side of the chin</translation>
    </message>
    <message>
        <source>линия роста волос на верху лба</source>
        <translation>hairline at the top of the forehead</translation>
    </message>
    <message>
        <source>верх лба, чуть ниже линии волос</source>
        <translation>upper forehead, just below the hairline</translation>
    </message>
    <message>
        <source>надбровная дуга, самая выступающая точка нижней части лба</source>
        <translation>brow ridge, the most forward point of the lower forehead</translation>
    </message>
    <message>
        <source>корень носа на уровне глаз</source>
        <translation>root of the nose at eye level</translation>
    </message>
    <message>
        <source>глаз, позади корня носа</source>
        <translation>the eye, behind the root of the nose</translation>
    </message>
    <message>
        <source>затылок на уровне глаз, по контуру волос</source>
        <translation>back of the head at eye level, on the hair contour</translation>
    </message>
    <message>
        <source>спинка носа: нижний конец носовой кости</source>
        <translation>nose bridge: lower end of the nasal bone</translation>
    </message>
    <message>
        <source>кончик носа</source>
        <translation>tip of the nose</translation>
    </message>
    <message>
        <source>основание носа под ноздрёй</source>
        <translation>base of the nose under the nostril</translation>
    </message>
    <message>
        <source>передний край верхней губы</source>
        <translation>front of the upper lip</translation>
    </message>
    <message>
        <source>между губами (угол рта)</source>
        <translation>between the lips (corner of the mouth)</translation>
    </message>
    <message>
        <source>передний край нижней губы</source>
        <translation>front of the lower lip</translation>
    </message>
    <message>
        <source>угол нижней челюсти под ухом</source>
        <translation>angle of the lower jaw, below the ear</translation>
    </message>
    <message>
        <source>складка между нижней губой и подбородком</source>
        <translation>fold between the lower lip and the chin</translation>
    </message>
    <message>
        <source>подбородок, передняя нижняя точка</source>
        <translation>chin, its front-lower point</translation>
    </message>
    <message>
        <source>под челюстью, у шеи</source>
        <translation>under the jaw, at the neck</translation>
    </message>
    <message>
        <source>переход носа в верхнюю губу</source>
        <translation>where the nose meets the upper lip</translation>
    </message>
    <message>
        <source>край радужки</source>
        <translation>edge of the iris</translation>
    </message>
    <message>
        <source>конец отрезка известной длины</source>
        <translation>end of the known length</translation>
    </message>
</context>
<context>
    <name>kalvora::layout</name>
    <message>
        <source>Коррекция лица</source>
        <translation>Face correction</translation>
    </message>
    <message>
        <source>Переместить точки из примера</source>
        <translation>Move points from the sample</translation>
    </message>
    <message>
        <source>Длина головы</source>
        <translation>Head length</translation>
    </message>
    <message>
        <source>Высота лба</source>
        <translation>Forehead ht.</translation>
    </message>
    <message>
        <source>Ширина верхней</source>
        <translation>Upper forehead</translation>
    </message>
    <message>
        <source>части лба</source>
        <translation>width</translation>
    </message>
    <message>
        <source>Нижняя ширина</source>
        <translation>Lower forehead</translation>
    </message>
    <message>
        <source> лба</source>
        <translation> width</translation>
    </message>
    <message>
        <source>Верхние щеки</source>
        <translation>Upper cheeks</translation>
    </message>
    <message>
        <source>Длина щек % :</source>
        <translation>Cheeks % :</translation>
    </message>
    <message>
        <source>Расстояние между концами бровей</source>
        <translation>Distance between brow ends</translation>
    </message>
    <message>
        <source>Наклон носовой кости в право</source>
        <translation>Nasal bone tilt to the right</translation>
    </message>
    <message>
        <source>Наклон носовой кости в лево</source>
        <translation>Nasal bone tilt to the left</translation>
    </message>
    <message>
        <source>Наклон носовой кости:</source>
        <translation>Nasal bone tilt:</translation>
    </message>
    <message>
        <source>Длина носа:</source>
        <translation>Nose length:</translation>
    </message>
    <message>
        <source>Нижняя челюсть:</source>
        <translation>Lower jaw:</translation>
    </message>
    <message>
        <source>Нижняя челюсть % :</source>
        <translation>Lower jaw % :</translation>
    </message>
    <message>
        <source>Асимметрия нижней челюсти:</source>
        <translation>Jaw asymmetry:</translation>
    </message>
    <message>
        <source>Губы:</source>
        <translation>Lips:</translation>
    </message>
    <message>
        <source>Улыбка: </source>
        <translation>Smile: </translation>
    </message>
    <message>
        <source>Фиксация улыбки:</source>
        <translation>Smile fixed:</translation>
    </message>
    <message>
        <source>Длина носа</source>
        <translation>Nose length</translation>
    </message>
    <message>
        <source>Верх. кость носа</source>
        <translation>Upper nose bone</translation>
    </message>
    <message>
        <source>Носовой кос. край</source>
        <translation>Nose bone edge</translation>
    </message>
    <message>
        <source>Выпячивание носа</source>
        <translation>Nose protrusion</translation>
    </message>
    <message>
        <source>Высота кости носа</source>
        <translation>Nose bone height</translation>
    </message>
    <message>
        <source>Длина ноздрей</source>
        <translation>Nostril length</translation>
    </message>
    <message>
        <source>Наклон лба</source>
        <translation>Forehead slope</translation>
    </message>
    <message>
        <source>Подтяжка кости носа</source>
        <translation>Nose bone lift</translation>
    </message>
    <message>
        <source>Кончик носа заостр.</source>
        <translation>Nose tip pointed</translation>
    </message>
    <message>
        <source>Нижняя челюсть</source>
        <translation>Lower jaw</translation>
    </message>
    <message>
        <source>Выступающий затылок</source>
        <translation>Protruding occiput</translation>
    </message>
    <message>
        <source>Подбородочный выступ</source>
        <translation>Chin protrusion</translation>
    </message>
    <message>
        <source>Подбородока и кость</source>
        <translation>Chin and nasal</translation>
    </message>
    <message>
        <source>носа п .</source>
        <translation>bone offset</translation>
    </message>
    <message>
        <source>Подтяжка носа</source>
        <translation>Nose lift</translation>
    </message>
    <message>
        <source>Ширина носовой</source>
        <translation>Nasal bone</translation>
    </message>
    <message>
        <source>кости</source>
        <translation>width</translation>
    </message>
    <message>
        <source>Лоб:</source>
        <translation>Forehead:</translation>
    </message>
    <message>
        <source>Наклон лба:</source>
        <translation>Fh. slope:</translation>
    </message>
    <message>
        <source>Подбородок:</source>
        <translation>Chin:</translation>
    </message>
    <message>
        <source>Носовая кость: </source>
        <translation>Nasal bone: </translation>
    </message>
</context>
<context>
    <name>kalvora::photo</name>
    <message>
        <source>формат файла не поддерживается</source>
        <translation>the file&apos;s format is not supported</translation>
    </message>
    <message>
        <source>не хватает памяти для изображения</source>
        <translation>there is not enough memory for the image</translation>
    </message>
    <message>
        <source>файл повреждён</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>the file was not found</translation>
    </message>
    <message>
        <source>файл не удалось прочитать</source>
        <translation>the file could not be read</translation>
    </message>
    <message>
        <source>содержимое файла не является изображением</source>
        <translation>the file&apos;s contents are not an image</translation>
    </message>
    <message>
        <source>формат файла не поддерживается (нужен JPEG, HEIC, AVIF, PNG, WebP, TIFF, GIF или BMP)</source>
        <translation>the file&apos;s format is not supported (JPEG, HEIC, AVIF, PNG, WebP, TIFF, GIF or BMP are)</translation>
    </message>
    <message>
        <source>изображение не удалось прочитать</source>
        <translation>the image could not be read</translation>
    </message>
    <message>
        <source>изображение слишком велико (%1 × %2 точек)</source>
        <translation>the image is too large (%1 × %2 pixels)</translation>
    </message>
    <message>
        <source>нет прав на чтение файла</source>
        <translation>there is no permission to read the file</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>файл не удалось открыть (%1)</source>
        <translation>the file could not be opened (%1)</translation>
    </message>
    <message>
        <source>это не файл, а канал или устройство</source>
        <translation>this is not a file but a pipe or a device</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл изображения обрезан</source>
        <translation>the image file is cut short</translation>
    </message>
    <message>
        <source>Не удалось открыть изображение «%1»: %2.</source>
        <translation>The image &quot;%1&quot; could not be opened: %2.</translation>
    </message>
</context>
<context>
    <name>kalvora::report</name>
    <message>
        <source>фото не открыто</source>
        <translation>no photo opened</translation>
    </message>
    <message>
        <source>Программа &quot;Morvexa&quot; — определение генотипа</source>
        <translation>The &quot;Morvexa&quot; program: genotype determination</translation>
    </message>
    <message>
        <source>Субъект не указан</source>
        <translation>No subject given</translation>
    </message>
    <message>
        <source>Передняя фото</source>
        <translation>Front photo</translation>
    </message>
    <message>
        <source>Боковое фото</source>
        <translation>Side photo</translation>
    </message>
    <message>
        <source>Измерения: передняя фото</source>
        <translation>Measurements: front photo</translation>
    </message>
    <message>
        <source>Измерения: боковое фото</source>
        <translation>Measurements: side photo</translation>
    </message>
    <message>
        <source>Оценки признаков</source>
        <translation>Feature grades</translation>
    </message>
    <message>
        <source>Генотипы, лучший первым</source>
        <translation>Genotypes, best first</translation>
    </message>
    <message>
        <source>Определение невозможно: длина головы равна нулю</source>
        <translation>No determination: a head length is zero</translation>
    </message>
    <message>
        <source>  ✔ определён</source>
        <translation>  ✔ determined</translation>
    </message>
    <message>
        <source>отчёт не удалось нарисовать</source>
        <translation>the report could not be drawn</translation>
    </message>
    <message>
        <source> (%1 мм²)</source>
        <translation> (%1 mm²)</translation>
    </message>
    <message>
        <source> (%1 мм)</source>
        <translation> (%1 mm)</translation>
    </message>
    <message>
        <source>1 ед. = %1 мм ± %2 %, по радужке %3 мм</source>
        <translation>1 unit = %1 mm ± %2 %, from the iris, %3 mm</translation>
    </message>
    <message>
        <source>1 ед. = %1 мм ± %2 %, по отрезку %3 мм</source>
        <translation>1 unit = %1 mm ± %2 %, from a length of %3 mm</translation>
    </message>
    <message>
        <source>1 ед. = %1 мм ± %2 %, как на передней фото</source>
        <translation>1 unit = %1 mm ± %2 %, as on the front photo</translation>
    </message>
    <message>
        <source>1 ед. = %1 мм</source>
        <translation>1 unit = %1 mm</translation>
    </message>
    <message>
        <source>  (не надёжно: %1 %)</source>
        <translation>  (not sure: %1 %)</translation>
    </message>
    <message>
        <source>Спорные точки (оставлены там, где программа находит их в другом месте): %1</source>
        <translation>Disputed points (kept where the program finds them elsewhere): %1</translation>
    </message>
</context>
<context>
    <name>kalvora::session</name>
    <message>
        <source>в этом файле таблица с другими столбцами; выберите новый файл</source>
        <translation>this file holds a table with other columns; choose a new file</translation>
    </message>
    <message>
        <source>передней фото</source>
        <translation>the front photo</translation>
    </message>
    <message>
        <source>боковой фото</source>
        <translation>the side photo</translation>
    </message>
    <message>
        <source>%1 — не число</source>
        <translation>%1 is not a number</translation>
    </message>
    <message>
        <source>поле %1.%2 должно быть текстом</source>
        <translation>the field %1.%2 must be text</translation>
    </message>
    <message>
        <source>время subject.%1 записано неверно</source>
        <translation>the time subject.%1 is written wrongly</translation>
    </message>
    <message>
        <source>%1: неизвестное состояние точки</source>
        <translation>%1: unknown point state</translation>
    </message>
    <message>
        <source>фото </source>
        <translation>the photo of </translation>
    </message>
    <message>
        <source> записано неверно</source>
        <translation> is written wrongly</translation>
    </message>
    <message>
        <source>: не указан путь</source>
        <translation>: no path is given</translation>
    </message>
    <message>
        <source>: неверный размер</source>
        <translation>: wrong size</translation>
    </message>
    <message>
        <source>точки </source>
        <translation>the points of </translation>
    </message>
    <message>
        <source>%1: нужно %2 точек</source>
        <translation>%1: %2 points are needed</translation>
    </message>
    <message>
        <source>%1: неизвестная точка «%2»</source>
        <translation>%1: unknown point &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: точка %2 записана дважды</source>
        <translation>%1: point %2 is written twice</translation>
    </message>
    <message>
        <source>точка %1</source>
        <translation>point %1</translation>
    </message>
    <message>
        <source>%1 лежит вне прямоугольника</source>
        <translation>%1 lies outside the rectangle</translation>
    </message>
    <message>
        <source>нет данных %1</source>
        <translation>no data for %1</translation>
    </message>
    <message>
        <source>угол</source>
        <translation>angle</translation>
    </message>
    <message>
        <source>угол коррекции лица должен быть целым от -20 до 20</source>
        <translation>the face correction angle must be a whole number from -20 to 20</translation>
    </message>
    <message>
        <source>отражение записано неверно</source>
        <translation>the mirroring is written wrongly</translation>
    </message>
    <message>
        <source>файл повреждён или обрезан: это не JSON</source>
        <translation>the file is damaged or cut short: it is not JSON</translation>
    </message>
    <message>
        <source>это не файл сеанса программы</source>
        <translation>this is not a session file of the program</translation>
    </message>
    <message>
        <source>версия файла записана неверно</source>
        <translation>the file&apos;s version is written wrongly</translation>
    </message>
    <message>
        <source>файл записан более новой версией программы (формат %1, эта версия читает %2)</source>
        <translation>the file was written by a newer version of the program (format %1; this version reads %2)</translation>
    </message>
    <message>
        <source>данные субъекта записаны неверно</source>
        <translation>the subject is written wrongly</translation>
    </message>
    <message>
        <source>файл слишком велик для сеанса</source>
        <translation>the file is too large for a session</translation>
    </message>
    <message>
        <source>нет прав на чтение файла</source>
        <translation>there is no permission to read the file</translation>
    </message>
    <message>
        <source>это сам сеанс; выберите другой файл</source>
        <translation>it is the session itself; choose another file</translation>
    </message>
    <message>
        <source>это фото сеанса; выберите другой файл</source>
        <translation>it is a photo of the session; choose another file</translation>
    </message>
    <message>
        <source>: контрольная сумма записана неверно</source>
        <translation>: the checksum is written wrongly</translation>
    </message>
    <message>
        <source>сеанс получился бы больше 4 МиБ, допустимых для сеанса: сократите заметки о субъекте</source>
        <translation>the session would be larger than the 4 MiB a session may hold: shorten the notes about the subject</translation>
    </message>
    <message>
        <source>%1: неопределённость записана неверно</source>
        <translation>%1: the uncertainty is written wrongly</translation>
    </message>
    <message>
        <source>масштаб %1</source>
        <translation>the scale of %1</translation>
    </message>
    <message>
        <source>%1 записан неверно</source>
        <translation>%1 is written wrongly</translation>
    </message>
    <message>
        <source>таблицу записывает другая программа (ждали %1 с); ничего не добавлено, попробуйте ещё раз</source>
        <translation>another program is writing the table (waited %1 s); nothing was added, try again</translation>
    </message>
    <message>
        <source>добавляемые строки не удалось прочитать</source>
        <translation>the rows to add could not be read back</translation>
    </message>
    <message>
        <source>%1, поле %2</source>
        <translation>%1, field %2</translation>
    </message>
    <message>
        <source>масштаб %1 не открыт: %2</source>
        <translation>the scale of %1 was left out: %2</translation>
    </message>
    <message>
        <source>эта сборка не пишет отчёты PDF</source>
        <translation>this build cannot write PDF reports</translation>
    </message>
    <message>
        <source>%1: место, найденное программой, записано неверно</source>
        <translation>%1: the place the program found is written wrongly</translation>
    </message>
    <message>
        <source>%1: спорность записана неверно</source>
        <translation>%1: whether it is disputed is written wrongly</translation>
    </message>
    <message>
        <source>контур профиля записан неверно</source>
        <translation>the profile&apos;s outline is written wrongly</translation>
    </message>
</context>
<context>
    <name>kalvora::steps</name>
    <message>
        <source>Расставить остальные</source>
        <translation>Place the rest</translation>
    </message>
    <message>
        <source>Коррекция лица</source>
        <translation>Face correction</translation>
    </message>
    <message>
        <source>Поворот</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>Восстановление</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Подтверждение точки</source>
        <translation>Confirm point</translation>
    </message>
    <message>
        <source>Перемещение точки</source>
        <translation>Move point</translation>
    </message>
    <message>
        <source>Расставить автоматически</source>
        <translation>Place automatically</translation>
    </message>
    <message>
        <source>Убрать масштаб</source>
        <translation>Remove the scale</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Состояние точки</source>
        <translation>Point state</translation>
    </message>
</context>
<context>
    <name>kalvora::study</name>
    <message>
        <source>фото не открывается</source>
        <translation>the photo cannot be opened</translation>
    </message>
    <message>
        <source>модель лица не установлена или повреждена</source>
        <translation>the face model is not installed or is damaged</translation>
    </message>
    <message>
        <source>на фото спереди не найдено лицо</source>
        <translation>no face found on the front photo</translation>
    </message>
    <message>
        <source>на фото спереди лицо в профиль</source>
        <translation>the front photo shows a profile</translation>
    </message>
    <message>
        <source>на боковом фото не найден профиль</source>
        <translation>no profile found on the side photo</translation>
    </message>
    <message>
        <source>сеанс «%1» уже есть, он не перезаписан</source>
        <translation>the session “%1” exists already; it was not written over</translation>
    </message>
    <message>
        <source>сеанс «%1» открыт в другом окне, он не записан</source>
        <translation>the session &quot;%1&quot; is open in another window; it was not written</translation>
    </message>
</context>
</TS>
